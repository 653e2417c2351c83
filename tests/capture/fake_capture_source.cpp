/*
 * Copies a test's frame into the queue and drains it in the same call, so the frame has been
 * handled when push() returns.
 */
#include "tests/capture/fake_capture_source.h"

#include <cstring>

bool FakeCaptureSource::run()
{
    // A format of zero size still asks for one byte per buffer.
    m_queue.prepare(std::max<int64_t>(m_format.frameBytes(), 1), 3);
    m_running = true;
    return true;
}

void FakeCaptureSource::push(const QByteArray& pixels, int width, int height, int stride)
{
    uint8_t* slot = m_queue.acquire();
    if (!slot) {
        m_queue.countDrop();
        return;
    }
    // A short frame is committed with its real length, so the receiver can notice it.
    const int64_t n = std::min<int64_t>(pixels.size(), m_queue.bytesPerFrame());
    std::memcpy(slot, pixels.constData(), size_t(n));
    m_queue.commit(slot, n, width, height, stride);
    m_queue.drain();
}

std::unique_ptr<platform::CaptureSource> FakeProvider::open(int number)
{
    if (number != 1)
        return nullptr;
    auto src = std::make_unique<FakeCaptureSource>(m_format);
    last = src.get();
    return src;
}

platform::CaptureFormat makeFormat(int width, int height, double fps)
{
    platform::CaptureFormat f;
    f.width = width;
    f.height = height;
    f.fps = fps;
    f.pixelFormat = QStringLiteral("BGR3");
    return f;
}
