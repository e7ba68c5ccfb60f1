// The stand-in as a long-lived reader: Tarvell starts it once and passes it
// the archives one by one as open descriptors, so that an archive costs no
// process start. It reads each with libarchive by exactly the member rules of
// the stand-in started per archive and answers with the description's bytes;
// anything it cannot read Tarvell gives to the stand-in started as usual.
//
// The channel is a stream socket on standard input.
//   request (8 bytes, the archive's descriptor attached with SCM_RIGHTS):
//     byte 0 the format ('Z' ZIP, 'L' LZH/LHA), bytes 1 to 3 zero,
//     bytes 4 to 7 the request's number (host byte order)
//   answer (12 bytes, then `length` bytes of the description):
//     bytes 0 to 3 the request's number, byte 4 the outcome (0 taken, 1 no
//     description, 2 cannot read), bytes 5 to 7 zero, bytes 8 to 11 the length
//     (1 to 1 MiB when taken, else 0)
// Tarvell's reader of the answers (src/harvest/reader_answer.h) holds the same
// layout.
#pragma once

namespace standin {

// The flag that asks for the serve mode: pkunzip --serve or lha --serve.
constexpr const char* kServeFlag = "--serve";

// Confines this process for good (nothing can be opened or written, only the
// few system calls the reading needs can be made) and answers requests until
// the channel ends. Exit status 0 at the channel's end, 2 when standard input
// is no socket, 3 when the confinement could not be made, 4 for a request out
// of the protocol.
int Serve();

}  // namespace standin
