// Ping-pong latency (8 bytes) and bandwidth (1 MiB) between two ranks, through
// the layer's declared messages and through plain MPI in the same run.
//
// Rank 0 runs the benchmarks; before each timed batch it tells rank 1 which
// method, size and iteration count to echo, on a communicator of its own so
// that the control messages never meet the measured ones.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sorv.h"

namespace {

// The value travels as the first word of an Order and also arrives as state.range(0). kStop is
// handled by partner_loop alone; in round_trips whatever is neither kSorv nor kMpiPersistent takes
// the blocking MPI branch.
enum Method : std::int64_t { kStop = 0, kSorv = 1, kMpi = 2, kMpiPersistent = 3 };

// Null until main duplicates MPI_COMM_WORLD. Both ranks free it before the layer is finalized.
MPI_Comm control = MPI_COMM_NULL;
constexpr int kPartnerTag = 7;

// Sent and received as three MPI_INT64_T in a row, so a new field or another type means changing
// ping_pong, partner_loop and the stop message in main together.
struct Order {
  std::int64_t method, bytes, iterations;
};

// One side of `iterations` round trips; rank 0 sends first.
void round_trips(std::int64_t method, std::size_t bytes, std::int64_t iterations,
                 std::vector<unsigned char>& out, std::vector<unsigned char>& in,
                 benchmark::State* state) {
  const int me = Sorv_get_node_number();
  // Maps 0 to 1 and 1 to 0, which holds for two ranks only; main refuses other counts.
  const int partner = 1 - me;
  // Rank 0 lets the benchmark state count and time the trips, while rank 1 has no state and counts
  // to the number it was sent. Both must run the same number of trips, or one side stays blocked
  // waiting for its partner.
  auto loop = [&](auto&& body) {
    if (state != nullptr) {
      for (auto _ : *state) body();
    } else {
      for (std::int64_t i = 0; i < iterations; ++i) body();
    }
  };
  if (method == kSorv) {
    // Declared before the loop, so that the set-up cost stays out of the timed trips; the
    // persistent branch does the same.
    Sorv_msgmem_t* mo = Sorv_declare_msgmem(out.data(), bytes);
    Sorv_msgmem_t* mi = Sorv_declare_msgmem(in.data(), bytes);
    Sorv_msghandle_t* send = Sorv_declare_send_to(mo, partner, 0);
    Sorv_msghandle_t* recv = Sorv_declare_receive_from(mi, partner, 0);
    if (me == 0) {
      // Rank 0 finishes its send before it starts to receive, and rank 1 mirrors this, so one trip
      // is two messages in sequence and half its time is the one-way latency.
      loop([&] {
        Sorv_start(send);
        Sorv_wait(send);
        Sorv_start(recv);
        Sorv_wait(recv);
      });
    } else {
      loop([&] {
        Sorv_start(recv);
        Sorv_wait(recv);
        Sorv_start(send);
        Sorv_wait(send);
      });
    }
    // The handles go before the message memory they were declared on.
    Sorv_free_msghandle(send);
    Sorv_free_msghandle(recv);
    Sorv_free_msgmem(mo);
    Sorv_free_msgmem(mi);
  } else if (method == kMpiPersistent) {
    // MPI counts are int; the larger size used here, 1048576, fits.
    const int n = static_cast<int>(bytes);
    MPI_Request send, recv;
    MPI_Send_init(out.data(), n, MPI_BYTE, partner, kPartnerTag, Sorv_COMM_WORLD, &send);
    MPI_Recv_init(in.data(), n, MPI_BYTE, partner, kPartnerTag, Sorv_COMM_WORLD, &recv);
    if (me == 0) {
      loop([&] {
        // MPI_Wait leaves a persistent request inactive but allocated, so the next trip can start
        // it again; MPI_Request_free releases it after the loop.
        MPI_Start(&send);
        MPI_Wait(&send, MPI_STATUS_IGNORE);
        MPI_Start(&recv);
        MPI_Wait(&recv, MPI_STATUS_IGNORE);
      });
    } else {
      loop([&] {
        MPI_Start(&recv);
        MPI_Wait(&recv, MPI_STATUS_IGNORE);
        MPI_Start(&send);
        MPI_Wait(&send, MPI_STATUS_IGNORE);
      });
    }
    MPI_Request_free(&send);
    MPI_Request_free(&recv);
  } else {
    const int n = static_cast<int>(bytes);
    if (me == 0) {
      loop([&] {
        MPI_Send(out.data(), n, MPI_BYTE, partner, kPartnerTag, Sorv_COMM_WORLD);
        MPI_Recv(in.data(), n, MPI_BYTE, partner, kPartnerTag, Sorv_COMM_WORLD, MPI_STATUS_IGNORE);
      });
    } else {
      loop([&] {
        MPI_Recv(in.data(), n, MPI_BYTE, partner, kPartnerTag, Sorv_COMM_WORLD, MPI_STATUS_IGNORE);
        MPI_Send(out.data(), n, MPI_BYTE, partner, kPartnerTag, Sorv_COMM_WORLD);
      });
    }
  }
}

// The library may call this several times for one benchmark while it searches for an iteration
// count. Each call sends its own order, which rank 1 must receive before it can join the trips.
void ping_pong(benchmark::State& state) {
  const Order order{state.range(0), state.range(1), static_cast<std::int64_t>(state.max_iterations)};
  MPI_Send(&order, 3, MPI_INT64_T, 1, 0, control);
  const std::size_t bytes = static_cast<std::size_t>(order.bytes);
  std::vector<unsigned char> out(bytes, 1), in(bytes, 0);
  round_trips(order.method, bytes, order.iterations, out, in, &state);
  // A trip carries the payload there and back, so 8 bytes count as 16 per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * order.bytes);
}

void partner_loop() {
  for (;;) {
    Order order{};
    MPI_Recv(&order, 3, MPI_INT64_T, 0, 0, control, MPI_STATUS_IGNORE);
    if (order.method == kStop) return;
    const std::size_t bytes = static_cast<std::size_t>(order.bytes);
    // Rank 1 answers with its own buffer of twos, not with the bytes it received.
    std::vector<unsigned char> out(bytes, 2), in(bytes, 0);
    round_trips(order.method, bytes, order.iterations, out, in, nullptr);
  }
}

// Keeps the median of every benchmark for the summary table.
class Collector : public benchmark::ConsoleReporter {
 public:
  // The base class still prints the usual console lines; this override only picks out the medians.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        // The key is the registered name, such as "sorv/8B". The time comes in the run's unit, so
        // 1500 ns divided by 1e9 gives 1.5e-6 s.
        seconds[r.run_name.function_name] =
            r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      }
    }
  }
  std::map<std::string, double> seconds;  // per round trip
};

}  // namespace

int main(int argc, char** argv) {
  int provided = 0;
  Sorv_init_msg_passing(&argc, &argv, 0, &provided);
  if (Sorv_get_number_of_nodes() != 2) {
    if (Sorv_is_primary_node()) std::fprintf(stderr, "bench_sorv_pingpong needs exactly 2 ranks\n");
    Sorv_finalize_msg_passing();
    return 1;
  }
  MPI_Comm_dup(MPI_COMM_WORLD, &control);
  // Rank 1 never enters the benchmark library; it serves orders until the stop order arrives.
  if (Sorv_get_node_number() == 1) {
    partner_loop();
    MPI_Comm_free(&control);
    Sorv_finalize_msg_passing();
    return 0;
  }

  for (const std::int64_t bytes : {std::int64_t{8}, std::int64_t{1} << 20}) {
    for (const std::int64_t method : {kSorv, kMpiPersistent, kMpi}) {
      // These names are the keys that the summary looks up below, so both places must change
      // together.
      const std::string name = std::string(method == kSorv ? "sorv" : method == kMpi ? "mpi" : "mpi_persistent") + "/" +
                               (bytes == 8 ? "8B" : "1MiB");
      benchmark::RegisterBenchmark(name.c_str(), ping_pong)
          ->Args({method, bytes})
          ->UseRealTime()
          ->MinTime(0.3)
          ->Repetitions(11)
          ->ReportAggregatesOnly(true);
    }
  }
  // Repetitions of the methods interleave, so that a busy machine burdens
  // them alike.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  // Counted before the closing null is added, as argv[argc] is not an argument.
  int nargs = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&nargs, args.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const Order stop{kStop, 0, 0};
  // Without this order rank 1 would stay in MPI_Recv and never reach its finalize call.
  MPI_Send(&stop, 3, MPI_INT64_T, 1, 0, control);

  // Seconds per round trip of the median repetition.
  auto t = [&](const char* method, const char* size) {
    auto it = collector.seconds.find(std::string(method) + "/" + size);
    // A benchmark that did not run, for instance because of a filter, yields 0, which the ratios
    // and bandwidths below turn into 0 instead of dividing by it.
    return it == collector.seconds.end() ? 0.0 : it->second;
  };
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  const char* methods[3] = {"sorv", "mpi_persistent", "mpi"};
  double latency[3], bandwidth[3];
  for (int k = 0; k < 3; ++k) {
    // Half a round trip in microseconds: 3e-6 s becomes 1.5.
    latency[k] = t(methods[k], "8B") / 2 * 1e6;
    const double rt = t(methods[k], "1MiB");
    // Two payloads per trip in units of 1e9 bytes: 2097152 bytes in 200 us give about 10.5.
    bandwidth[k] = rt > 0 ? 2.0 * (1 << 20) / rt / 1e9 : 0.0;
  }
  std::printf("\nping-pong, median of 11   %10s %15s %10s %12s %12s\n", "Sorv",
              "MPI persistent", "MPI send", "Sorv/pers.", "Sorv/send");
  std::printf("latency 8 B (us one way) %10.3f %15.3f %10.3f %12.3f %12.3f\n", latency[0],
              latency[1], latency[2], ratio(latency[0], latency[1]), ratio(latency[0], latency[2]));
  std::printf("bandwidth 1 MiB (GB/s)   %10.3f %15.3f %10.3f %12.3f %12.3f\n", bandwidth[0],
              bandwidth[1], bandwidth[2], ratio(bandwidth[0], bandwidth[1]),
              ratio(bandwidth[0], bandwidth[2]));
  benchmark::Shutdown();
  MPI_Comm_free(&control);
  Sorv_finalize_msg_passing();
  return 0;
}
