// Performs one fatal action, named by the first argument, so that the test
// registrations can check the job's exit status and message. The remaining
// arguments go to the core's start-up.

#include "fenn/allocator.h"
#include "fenn/byteorder.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/multi.h"
#include "fenn/stopwatch.h"
#include "fenn/subset.h"

#include <sorv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <string>

namespace {

using Fenn::multi1d;

// Copies a braced list into an array of the same length, so layout({4, 4, 4}) hands the core three
// extents and a wrong number of dimensions gets through to it unchanged.
multi1d<int> vec(std::initializer_list<int> v) {
  multi1d<int> a(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) {
    a[i++] = x;
  }
  return a;
}

void layout(std::initializer_list<int> v) {
  Fenn::Layout::setLattSize(vec(v));
  Fenn::Layout::create();
}

// Runs the action on one node only while the others wait at a barrier: the
// job must still end.
void onNode(int n, const std::function<void()>& action) {
  // If the action ends the job, node n never reaches the barrier, and the nodes already waiting
  // there can leave only because the whole job is brought down. In a job with a single node, a
  // case for node 1 skips its action and carries on to a normal finish.
  if (Fenn::Layout::nodeNumber() == n) {
    action();
  }
  Sorv_barrier();
}

// With two subsets the valid colours are 0 and 1, so returning 2 at every site is one past the
// end.
struct TooMany : Fenn::SetFunc {
  int operator()(const multi1d<int>&) const override { return 2; }
  int numSubsets() const override { return 2; }
};

// The table is built on the first call and kept for the life of the process. Building it runs none
// of the actions; main looks up one entry and calls just that.
const std::map<std::string, std::function<void()>>& actions() {
  static const std::map<std::string, std::function<void()>> table = {
      {"init", [] {}},
      {"layout", [] { layout({4, 4, 4, 4}); }},
      {"init_twice",
       [] {
         // Fenn_initialize takes the addresses of argc and argv, so the second call needs writable
         // variables of its own, with the argument list ending in a null pointer as main's does.
         int argc = 1;
         char name[] = "again";
         char* args[] = {name, nullptr};
         char** argv = args;
         Fenn::Fenn_initialize(&argc, &argv);
       }},
      {"finalize_twice",
       [] {
         // Both calls are made here, which is why main leaves out its own Fenn_finalize for this
         // case.
         Fenn::Fenn_finalize();
         Fenn::Fenn_finalize();
       }},
      {"layout_odd_t", [] { layout({4, 4, 4, 3}); }},
      {"odd_extent", [] { layout({5, 4, 4, 4}); }},
      {"three_dims", [] { layout({4, 4, 4}); }},
      {"not_divisible", [] { layout({2, 3, 3, 3}); }},
      {"bad_extent", [] { layout({4, 0, 4, 4}); }},
      {"too_large", [] { layout({1024, 1024, 1024, 4}); }},
      {"beyond_memory", [] { layout({1024, 1024, 512, 2}); }},
      {"colour_range",
       [] {
         layout({4, 4, 4, 4});
         Fenn::UnorderedSet s;
         s.make(TooMany());
       }},
      {"ordered_mcb",
       [] {
         layout({4, 4, 4, 4});
         Fenn::OrderedSet s;
         s.make(Fenn::Set32CBFunc());
       }},
      {"bad_free",
       [] {
         auto& a = Fenn::Allocator::theFennAllocator::Instance();
         auto* p = static_cast<unsigned char*>(a.allocate(64));
         // The address lies 16 bytes inside the 64-byte block, so it is not one that allocate
         // returned.
         a.free(p + 16);
       }},
      {"free_twice",
       [] {
         auto& a = Fenn::Allocator::theFennAllocator::Instance();
         void* p = a.allocate(8);
         a.free(p);
         a.free(p);
       }},
      {"bad_free_node1", [] { onNode(1, [] { Fenn::Allocator::theFennAllocator::Instance().free(nullptr); }); }},
      {"alloc_fail_node1",
       [] {
         onNode(1, [] {
           // The failure has to be caught on node 1 itself. An exception that left main would end
           // the process through std::terminate instead of through Fenn_abort with code 1.
           try {
             Fenn::Allocator::theFennAllocator::Instance().allocate(std::numeric_limits<std::size_t>::max());
           } catch (std::bad_alloc&) {
             Fenn::Fenn_abort(1);
           }
         });
       }},
      {"byteswap_node1",
       [] {
         onNode(1, [] {
           char b[3] = {1, 2, 3};
           Fenn::FennUtil::byte_swap(b, 3, 1);
         });
       }},
      {"resize_view_1d",
       [] {
         Fenn::multi2d<int> m(2, 3);
         // m[1] is one row of three ints within a 2 by 3 array, and the resize asks for four.
         m[1].resize(4);
       }},
      {"assign_view_1d",
       [] {
         Fenn::multi2d<int> m(2, 3);
         // Two values are assigned to a row that holds three, so the lengths disagree.
         m[1] = vec({1, 2});
       }},
      {"fill_empty_1d",
       [] {
         multi1d<int> a;
         a = 3;
       }},
      {"add_sizes",
       [] {
         // The operands hold 4 and 3 elements; the subtraction and multiplication cases below use
         // the same pair of lengths.
         multi1d<int> a(4);
         a += multi1d<int>(3);
       }},
      {"sub_sizes",
       [] {
         multi1d<int> a(4);
         a -= multi1d<int>(3);
       }},
      {"mul_sizes",
       [] {
         multi1d<int> a(4);
         a *= multi1d<int>(3);
       }},
      {"resize_view_2d",
       [] {
         Fenn::multi3d<int> c(2, 3, 4);
         c[0].resize(1, 1);
       }},
      {"fill_empty_2d",
       [] {
         Fenn::multi2d<int> m;
         m = 1;
       }},
      {"misuse_node1",
       [] {
         onNode(1, [] {
           Fenn::multi2d<int> m(2, 2);
           m[0].resize(5);
         });
       }},
      {"alloc_multi1d", [] { multi1d<int> a(-1); }},
      {"watch_stop",
       [] {
         Fenn::StopWatch w;
         w.stop();
       }},
      {"watch_unstopped",
       [] {
         Fenn::StopWatch w;
         // The watch is still running when the time is read, as stop is never called.
         w.start();
         std::printf("%g\n", w.getTimeInSeconds());
       }},
      {"error_exit_node1", [] { onNode(1, [] { Fenn::Fenn_error_exit("reason %d", 5); }); }},
  };
  return table;
}

} // namespace

int main(int argc, char** argv) {
  // The case name is copied before start-up, because Fenn_initialize receives pointers to argc and
  // argv and may change both.
  const std::string which = argc > 1 ? argv[1] : "";
  Fenn::Fenn_initialize(&argc, &argv);
  const auto it = actions().find(which);
  // The lookup waits until after start-up so that an unknown name can end the job through
  // Fenn_abort. The call through the iterator below relies on that abort not returning.
  if (it == actions().end()) {
    std::fprintf(stderr, "unknown case \"%s\"\n", which.c_str());
    Fenn::Fenn_abort(2);
  }
  it->second();
  // Actions that return, such as init and layout, finish here with status 0.
  if (which != "finalize_twice") {
    Fenn::Fenn_finalize();
  }
  return 0;
}
