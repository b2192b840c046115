/*
 * Declares a set of point-to-point messages once, then starts and completes them as a unit for
 * each application. The constructor turns each segment into a memory descriptor and a receive or
 * send handle, and joins the handles into the one that start and wait hand to advance. The send
 * area must be filled before start, and the receive area read only after wait. The object owns the
 * joined handle and the descriptors but not the two areas, which must stay in place while it
 * lives.
 */
#include "actions/ferm/linop/hopping_faces.h"

#include "fenn/init.h"

#include <sorv.h>

#include <utility>

namespace Tamrik {

FaceMessages::FaceMessages(void* recvArea, const std::vector<Segment>& recv, void* sendArea,
                           const std::vector<Segment>& send, std::size_t slotBytes,
                           const char* who)
    : who_(who) {
  std::vector<Sorv_msghandle_t*> handles;
  auto message = [&](void* area, const Segment& g, bool receive) {
    char* base = static_cast<char*>(area);
    // Segments count in slots: with slots of 96 bytes, offset 10 and count 4 cover 384 bytes from
    // byte 960.
    Sorv_msgmem_t* mm = Sorv_declare_msgmem(base + g.offset * slotBytes, g.count * slotBytes);
    if (mm == nullptr) {
      Fenn::Fenn_error_exit("%s: cannot declare the face message memory: %s", who_,
                            Sorv_error_string(Sorv_global_m->last_error));
    }
    memory_.push_back(mm);
    Sorv_msghandle_t* h =
        receive ? Sorv_declare_receive_from(mm, g.node, 0) : Sorv_declare_send_to(mm, g.node, 0);
    if (h == nullptr) {
      Fenn::Fenn_error_exit("%s: cannot declare the face message to or from node %d: %s", who_,
                            g.node, Sorv_error_string(Sorv_global_m->last_error));
    }
    handles.push_back(h);
  };
  for (const Segment& g : recv) {
    message(recvArea, g, true);
  }
  for (const Segment& g : send) {
    message(sendArea, g, false);
  }
  // all_ stays null here, which advance takes as nothing to exchange.
  if (handles.empty()) {
    return;
  }
  all_ = Sorv_declare_multiple(handles.data(), static_cast<int>(handles.size()));
  if (all_ == nullptr) {
    Fenn::Fenn_error_exit("%s: cannot combine the face messages: %s", who_,
                          Sorv_error_string(Sorv_global_m->last_error));
  }
}

FaceMessages::FaceMessages(FaceMessages&& o) noexcept
    : all_(std::exchange(o.all_, nullptr)), memory_(std::move(o.memory_)), who_(o.who_) {
  // o must end up holding nothing, or its destructor would free descriptors that now belong to
  // this object.
  o.memory_.clear();
}

FaceMessages& FaceMessages::operator=(FaceMessages&& o) noexcept {
  if (this != &o) {
    release();
    all_ = std::exchange(o.all_, nullptr);
    memory_ = std::move(o.memory_);
    o.memory_.clear();
    who_ = o.who_;
  }
  return *this;
}

void FaceMessages::advance(int (*op)(Sorv_msghandle_t*), const char* what) const {
  if (all_ == nullptr) {
    return;
  }
  const Sorv_status_t st = op(all_);
  if (st != 0) {
    Fenn::Fenn_error_exit("%s: %s the face messages failed: %s", who_, what, Sorv_error_string(st));
  }
}

void FaceMessages::start() const {
  advance(Sorv_start, "starting");
}

void FaceMessages::wait() const {
  advance(Sorv_wait, "completing");
}

void FaceMessages::release() {
  // After the message-passing layer has shut down (owners cached until exit
  // die after it) the persistent requests can no longer be released; the
  // process is ending.
  if (Sorv_is_initialized()) {
    // The joined handle goes before the memory descriptors its messages were declared on.
    if (all_ != nullptr) {
      Sorv_free_msghandle(all_);
    }
    for (Sorv_msgmem_t* mm : memory_) {
      Sorv_free_msgmem(mm);
    }
  }
  all_ = nullptr;
  memory_.clear();
}

FaceMessages::~FaceMessages() {
  release();
}

} // namespace Tamrik
