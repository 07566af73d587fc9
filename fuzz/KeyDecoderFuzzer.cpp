// Any bytes from the terminal, cut anywhere. Properties: the keystrokes do
// not depend on where the bytes were cut; no byte yields more than one
// keystroke; after an expiry nothing is held; and a pause at a cut (an
// expiry there) changes nothing unless a lone ESC or a partial sequence
// was waiting at that moment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "console/platform/KeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace wurp;
    using wurp::testing::Require;

    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (std::size_t& cut : cuts)
        cut = input.ConsumeIntegral<std::uint16_t>();
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    for (std::size_t& cut : cuts)
        cut %= bytes.size() + 1;
    std::sort(cuts.begin(), cuts.end());
    const std::span<const std::uint8_t> all(bytes);

    KeyDecoder whole;
    std::vector<KeyEvent> wholeEvents;
    whole.Feed(all, wholeEvents);
    Require(wholeEvents.size() <= bytes.size(), "at most one keystroke a byte");

    KeyDecoder pieces;
    std::vector<KeyEvent> pieceEvents;
    // Cut the same way, but with a pause at every cut where nothing is held.
    KeyDecoder paused;
    std::vector<KeyEvent> pausedEvents;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        pieces.Feed(all.subspan(from, cut - from), pieceEvents);
        paused.Feed(all.subspan(from, cut - from), pausedEvents);
        if (!paused.Pending()) {
            paused.Expire(pausedEvents);
            Require(!paused.Pending(), "nothing held after an expiry");
        }
        from = cut;
    }
    pieces.Feed(all.subspan(from), pieceEvents);
    paused.Feed(all.subspan(from), pausedEvents);

    Require(pieceEvents == wholeEvents, "keystrokes independent of the cuts");
    Require(pieces.Pending() == whole.Pending(), "held bytes independent of the cuts");
    Require(pausedEvents == wholeEvents, "a pause with nothing held changes nothing");

    whole.Expire(wholeEvents);
    pieces.Expire(pieceEvents);
    Require(!whole.Pending(), "nothing held after an expiry");
    Require(pieceEvents == wholeEvents, "the expiry independent of the cuts");
    Require(wholeEvents.size() <= bytes.size(), "at most one keystroke a byte");
    return 0;
}
