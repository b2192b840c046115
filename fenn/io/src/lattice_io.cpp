#include "fenn/lattice_io.h"

#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/transfer.h"
#include "io_buffer.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace Fenn {

namespace {

// The transfer layer counts bytes in an int; a site run larger than that
// cannot travel in one message.
int messageBytes(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(INT_MAX)) {
    Fenn_error_exit("lattice I/O: a run of %zu bytes is too large for one message", bytes);
  }
  return static_cast<int>(bytes);
}

void checkRead(BinaryReader& bin, const char* what) {
  if (bin.fail()) {
    Internal::ioFatal(std::string("readOLattice: ") + what);
  }
}

} // namespace

void writeOLattice(BinaryWriter& bin, const char* output, std::size_t size, std::size_t nmemb) {
  const std::size_t R = static_cast<std::size_t>(Layout::subgridLattSize()[0]);
  const std::size_t S = size * nmemb;
  const std::size_t vol = static_cast<std::size_t>(Layout::vol());
  std::vector<char> buf = Internal::allocBuffer(R * S, "Unable to allocate recv_buf");
  const int bytes = messageBytes(R * S);
  const int me = Layout::nodeNumber();
  const multi1d<int>& nrow = Layout::lattSize();

  int last = 0;
  for (std::size_t start = 0; start < vol; start += R) {
    multi1d<int> coord = crtesn(static_cast<int>(start), nrow);
    const int node = Layout::nodeNumber(coord);
    if (node != last) {
      Internal::clearToSend(buf.data(), 4, node);
      last = node;
    }
    if (me == node) {
      for (std::size_t i = 0; i < R; ++i) {
        coord[0] = static_cast<int>((start + i) % static_cast<std::size_t>(nrow[0]));
        const std::size_t li = static_cast<std::size_t>(Layout::linearSiteIndex(coord));
        std::memcpy(buf.data() + i * S, output + li * S, S);
      }
    }
    if (node != 0) {
      Internal::route(buf.data(), node, 0, bytes);
    }
    if (Layout::primaryNode()) {
      bin.writeArray(buf.data(), size, nmemb * R);
    }
  }
}

void readOLattice(BinaryReader& bin, char* input, std::size_t size, std::size_t nmemb) {
  const std::size_t R = static_cast<std::size_t>(Layout::subgridLattSize()[0]);
  const std::size_t S = size * nmemb;
  const std::size_t vol = static_cast<std::size_t>(Layout::vol());
  std::vector<char> buf = Internal::allocBuffer(R * S, "Unable to allocate recvbuf");
  const int bytes = messageBytes(R * S);
  const int me = Layout::nodeNumber();
  const multi1d<int>& nrow = Layout::lattSize();

  for (std::size_t start = 0; start < vol; start += R) {
    multi1d<int> coord = crtesn(static_cast<int>(start), nrow);
    const int node = Layout::nodeNumber(coord);
    bin.readArrayPrimaryNode(buf.data(), size, nmemb * R);
    if (node != 0) {
      Internal::route(buf.data(), 0, node, bytes);
    }
    if (me == node) {
      for (std::size_t i = 0; i < R; ++i) {
        coord[0] = static_cast<int>((start + i) % static_cast<std::size_t>(nrow[0]));
        const std::size_t li = static_cast<std::size_t>(Layout::linearSiteIndex(coord));
        std::memcpy(input + li * S, buf.data() + i * S, S);
      }
    }
  }
  checkRead(bin, "file ended before the whole lattice field was read");
}

void writeOLattice(BinaryWriter& bin, const char* output, std::size_t size, std::size_t nmemb,
                   const multi1d<int>& coord) {
  const std::size_t S = size * nmemb;
  std::vector<char> buf = Internal::allocBuffer(S < 4 ? 4 : S, "Unable to allocate recvbuf");
  const int node = Layout::nodeNumber(coord);
  Internal::clearToSend(buf.data(), 4, node);
  if (Layout::nodeNumber() == node) {
    const std::size_t li = static_cast<std::size_t>(Layout::linearSiteIndex(coord));
    std::memcpy(buf.data(), output + li * S, S);
  }
  if (node != 0) {
    Internal::route(buf.data(), node, 0, messageBytes(S));
  }
  if (Layout::primaryNode()) {
    bin.writeArray(buf.data(), size, nmemb);
  }
}

void readOLattice(BinaryReader& bin, char* input, std::size_t size, std::size_t nmemb, const multi1d<int>& coord) {
  const std::size_t S = size * nmemb;
  std::vector<char> buf = Internal::allocBuffer(S, "Unable to allocate recv_buf");
  const int node = Layout::nodeNumber(coord);
  bin.readArrayPrimaryNode(buf.data(), size, nmemb);
  // The verdict comes before the transfer: a site the file did not hold is
  // never stored.
  checkRead(bin, "file ended before the lattice site was read");
  if (node != 0) {
    Internal::route(buf.data(), 0, node, messageBytes(S));
  }
  if (Layout::nodeNumber() == node) {
    const std::size_t li = static_cast<std::size_t>(Layout::linearSiteIndex(coord));
    std::memcpy(input + li * S, buf.data(), S);
  }
}

} // namespace Fenn
