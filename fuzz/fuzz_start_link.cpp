// Feeds arbitrary bytes to the start link's receiver, cut into arrivals at places the input
// chooses: nothing may crash, the carried tail stays shorter than a keyword and the log line
// stays bounded, whatever a peer sends.
#include "station/start_link_receiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    station::StartLinkReceiver receiver;
    size_t at = 0;
    // The first byte of each piece says how long the piece is.
    while (at < size) {
        const size_t len = std::min<size_t>(size - at - 1, data[at]);
        const auto cmds = receiver.receive(QByteArrayView(reinterpret_cast<const char *>(data + at + 1), qsizetype(len)));
        if (cmds.logText.size() > station::StartLinkReceiver::kMaxLogChars || receiver.tail().size() >= 14)
            std::abort();
        at += len + 1;
    }
    return 0;
}
