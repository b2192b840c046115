#pragma once
// Persistent face messages of a hopping term: one receive from and one send
// to each neighbouring node, over slices (segments) of a receive and a send
// area the owner keeps. Declared once; an application only starts and
// waits. Shared by the Wilson and the staggered hopping terms, which differ
// only in what a slot holds and which sites fill it.
//
// start() and wait() are point-to-point: every node makes the same calls in
// the same order. Failures end the job.

#include <cstddef>
#include <vector>

struct Sorv_msghandle_t;
struct Sorv_msgmem_t;

namespace Tamrik {

class FaceMessages {
public:
  // count slots from slot offset, to or from node.
  struct Segment {
    int node;
    std::size_t offset;
    std::size_t count;
  };

  FaceMessages() = default;
  // slotBytes: bytes a slot; who: the owner, named in errors.
  FaceMessages(void* recvArea, const std::vector<Segment>& recv, void* sendArea,
               const std::vector<Segment>& send, std::size_t slotBytes, const char* who);
  ~FaceMessages();
  FaceMessages(const FaceMessages&) = delete;
  FaceMessages& operator=(const FaceMessages&) = delete;
  FaceMessages(FaceMessages&& o) noexcept;
  FaceMessages& operator=(FaceMessages&& o) noexcept;

  // No-ops when there is nothing to exchange.
  void start() const;
  void wait() const;

private:
  void release();
  void advance(int (*op)(Sorv_msghandle_t*), const char* what) const;
  Sorv_msghandle_t* all_ = nullptr; // null: nothing to exchange
  std::vector<Sorv_msgmem_t*> memory_;
  const char* who_ = "";
};

} // namespace Tamrik
