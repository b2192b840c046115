// Performs one fatal action of the message-passing layer, named by argv[1];
// the test checks that the whole job ends with the right status and line.

#include <cstdio>
#include <cstring>
#include <string>

#include "sorv.h"

namespace {

// Counts entries into nested_combine on this process, so that only the first entry starts a second
// reduction.
int nested_depth = 0;

void nested_combine(void* inout, void* in) {
  (void)inout;
  (void)in;
  // The counter goes up before the inner call, so a re-entered nested_combine would just return
  // and could not recurse without end.
  if (nested_depth++ == 0) {
    unsigned char byte = 0;
    Sorv_binary_reduction(&byte, 1, nested_combine);
  }
}

// Sends to the calling node itself, so the cases built on this need no partner and work on any
// number of nodes.
Sorv_msghandle_t* self_send(Sorv_msgmem_t* mm) {
  return Sorv_declare_send_to(mm, Sorv_get_node_number(), 0);
}

Sorv_msghandle_t* self_receive(Sorv_msgmem_t* mm) {
  return Sorv_declare_receive_from(mm, Sorv_get_node_number(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";

  // These three calls come before Sorv_init_msg_passing. One that returned would run on through
  // start-up, match no later case and reach the message at the end.
  if (which == "before_init_allocated_ndim") {
    Sorv_get_allocated_number_of_dimensions();
  } else if (which == "before_init_allocated_dimensions") {
    Sorv_get_allocated_dimensions();
  } else if (which == "before_init_allocated_coordinates") {
    Sorv_get_allocated_coordinates();
  }

  int provided = 0;
  Sorv_init_msg_passing(&argc, &argv, 0, &provided);
  const int me = Sorv_get_node_number();
  double a[4] = {0, 1, 2, 3};
  double b[4] = {0, 0, 0, 0};
  Sorv_msgmem_t* ma = Sorv_declare_msgmem(a, sizeof a);
  Sorv_msgmem_t* mb = Sorv_declare_msgmem(b, sizeof b);

  if (which == "double_init") {
    Sorv_init_msg_passing(&argc, &argv, 0, &provided);
  } else if (which == "free_member") {
    Sorv_msghandle_t* pair[2] = {self_send(ma), self_receive(mb)};
    Sorv_declare_multiple(pair, 2);
    Sorv_free_msghandle(pair[0]);
  } else if (which == "reuse_member") {
    Sorv_msghandle_t* pair[2] = {self_send(ma), self_receive(mb)};
    Sorv_declare_multiple(pair, 2);
    // The count of 1 offers pair[0] alone, which already belongs to the first multiple.
    Sorv_declare_multiple(pair, 1);
  } else if (which == "twice_in_multiple") {
    Sorv_msghandle_t* h = self_send(ma);
    Sorv_msghandle_t* twice[2] = {h, h};
    Sorv_declare_multiple(twice, 2);
  } else if (which == "null_in_multiple") {
    Sorv_msghandle_t* list[2] = {self_send(ma), nullptr};
    Sorv_declare_multiple(list, 2);
  } else if (which == "nested_reduction") {
    unsigned char byte = 1;
    Sorv_binary_reduction(&byte, 1, nested_combine);
  } else if (which == "wait_new_handle") {
    Sorv_msghandle_t h{};
    h.kind = SORV_MSG_NEW;
    Sorv_wait(&h);
  } else if (which == "start_unknown_kind" || which == "test_unknown_kind" ||
             which == "free_unknown_kind") {
    Sorv_msghandle_t* h = self_send(ma);
    // The kind is overwritten only after a valid declaration, so the call under test is the first
    // to meet the odd value.
    h->kind = which == "free_unknown_kind" ? 1 : 7;
    if (which == "start_unknown_kind") {
      Sorv_start(h);
    } else if (which == "test_unknown_kind") {
      Sorv_is_complete(h);
    } else {
      Sorv_free_msghandle(h);
    }
  } else if (which == "unknown_memory_kind") {
    // The memory is declared properly first, so the changed kind is first seen when a message is
    // declared on it.
    ma->kind = 5;
    self_send(ma);
  } else if (which == "coordinates_without_topology") {
    Sorv_get_logical_coordinates_from(0);
  } else if (which == "node_out_of_range") {
    const int n = Sorv_get_number_of_nodes();
    Sorv_declare_logical_topology(&n, 1);
    // Node numbers run from 0 to n - 1, so n is the first one outside.
    Sorv_get_logical_coordinates_from(n);
  } else if (which == "coordinate_out_of_range") {
    const int n = Sorv_get_number_of_nodes();
    Sorv_declare_logical_topology(&n, 1);
    // Here n serves as a one-element coordinate array. On an axis of length n the last valid
    // coordinate is n - 1.
    Sorv_get_node_number_from(&n);
  } else if (which == "abort_string") {
    // The text contains conversion sequences with no arguments behind them, which would misbehave
    // if it were ever used as a format.
    Sorv_abort_string(3, "100% sure: %s %d %n");
  } else if (which == "abort_one_node") {
    // This needs at least four nodes; with fewer, nobody aborts and the barriers simply return.
    if (me == 3) {
      Sorv_abort_string(5, "node 3 gives up");
    }
    // The others would wait here for ever if the abort ended node 3 alone.
    Sorv_barrier();
    Sorv_barrier();
  }

  // Getting here means the action returned or no case matched; the exit status is then 0.
  std::fprintf(stderr, "case \"%s\" did not end the job\n", which.c_str());
  Sorv_finalize_msg_passing();
  return 0;
}
