/*
 * Checks that bytes stamped with arrival times turn into the right game keys in the right order.
 * The table cases build their input with at() and join(), hand it whole to decode_keys and compare
 * the complete key list, with or without key strings from a terminal's entry. The tests further
 * down drive a KeyDecoder by hand: feed() a byte with its time, tick() the clock forward, then
 * pop() while has_key() holds. Time is only a number passed in, so delays are tested without any
 * waiting.
 */
#include "platform/terminal/keydecode.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/terminal/terminal_model.h"

namespace qx::platform {
namespace {

struct Bytes {
    // Becomes the last part of the test's name, so googletest wants it unique within its suite and
    // made of letters, digits or underscores, without blanks.
    const char* name;
    std::vector<std::pair<unsigned char, std::int64_t>> bytes;
    // The complete output in order: a key missing, added or out of place fails the case.
    // Characters stand for themselves, so a trailing 'z' in the input shows that a sequence ended
    // exactly where it should and swallowed nothing after it.
    std::vector<int> keys;
};

// Gives all bytes of s the same time, as if they came in one read. A plain literal ends at its
// first NUL when it becomes a string_view, so a case with a NUL inside has to pass a std::string
// with its length.
std::vector<std::pair<unsigned char, std::int64_t>> at(std::int64_t ms, std::string_view s) {
    std::vector<std::pair<unsigned char, std::int64_t>> v;
    // Taking each char as unsigned keeps bytes from 0x80 as 128 to 255; 0xc3 is 195 here, not a
    // negative number.
    for (unsigned char c : s) v.emplace_back(c, ms);
    return v;
}

// Puts the parts one after another without sorting them, so they must be listed in order of time.
// A gap between parts is a pause: at(0, ...) followed by at(60, "o") makes the letter arrive 60 ms
// after the Esc.
std::vector<std::pair<unsigned char, std::int64_t>> join(
    std::initializer_list<std::vector<std::pair<unsigned char, std::int64_t>>> parts) {
    std::vector<std::pair<unsigned char, std::int64_t>> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

class Decode : public ::testing::TestWithParam<Bytes> {};

TEST_P(Decode, BytesBecomeGameKeys) {
    // The tables' latest byte time is 100, so 1000 lies well after all input. The lone Esc case
    // relies on that: no byte follows to settle it, and still its key is expected.
    EXPECT_EQ(decode_keys(GetParam().bytes, 1000), GetParam().keys);
}

// Several cases are near misses of each other. ESC O starts a function key when P follows, but is
// Alt-O when nothing follows or when Enter does, and Enter then stays a key of its own. An Esc and
// an 'o' in one read are Alt-O; 60 ms apart they are two keys. UTF-8 input gives one key per
// character: c3 a9 is é, which the code page has at 130, while e2 82 ac is the euro sign, which it
// lacks, so that gives a single Other rather than three.
INSTANTIATE_TEST_SUITE_P(
    Table, Decode,
    ::testing::Values(
        Bytes{"LoneEsc", at(0, "\x1b"), {key::Esc}}, Bytes{"AltO", at(0, "\x1bo"), {key::AltO}},
        Bytes{"AltUpperX", at(0, "\x1bX"), {key::AltX}},
        Bytes{"AltUpperO", at(0, "\x1bO"), {key::AltO}},
        Bytes{"EscThenLetterLater", join({at(0, "\x1b"), at(60, "o")}), {key::Esc, 'o'}},
        Bytes{"F1Xterm", at(0, "\x1bOP"), {key::F1}}, Bytes{"F1Rxvt", at(0, "\x1b[11~"), {key::F1}},
        Bytes{"F1Console", at(0, "\x1b[[A"), {key::F1}},
        Bytes{"PgDn", at(0, "\x1b[6~"), {key::PgDn}}, Bytes{"Del", at(0, "\x1b[3~"), {key::Del}},
        Bytes{"Arrows",
              at(0, "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOD"),
              {key::Up, key::Down, key::Right, key::Left, key::Left}},
        Bytes{"EnterAndBackspace",
              at(0, "\r\n\x7f\x08"),
              {key::Enter, key::Enter, key::Backspace, key::Backspace}},
        Bytes{"ControlD", at(0, "\x04"), {4}},
        Bytes{"OtherKeys", at(0, "\x1b[H\x1bOQ\x1b[15~"), {key::Other, key::Other, key::Other}},
        Bytes{"AccentedLetterIsItsCodePageByte", at(0, "\xc3\xa9z"), {130, 'z'}},
        Bytes{"CharacterOutsideTheCodePageIsOther", at(0, "\xe2\x82\xacz"), {key::Other, 'z'}},
        Bytes{"NulIsAKeyNotTimeOut", at(0, std::string("\0z", 2)), {key::Other, 'z'}},
        Bytes{"TwoEscapes", at(0, "\x1b\x1b"), {key::Esc, key::Esc}},
        Bytes{"Text", at(0, "Ab 1"), {'A', 'b', ' ', '1'}},
        Bytes{"ModifiedArrowIsTheArrow", at(0, "\x1b[1;5A\x1bO2P"), {key::Up, key::F1}},
        Bytes{"F1WithAnyModifierIsF1",
              at(0, "\x1b[1;2P\x1b[1;3P\x1b[1;5P\x1b[1;8P\x1bO5P\x1b[11;5~\x1b[11^\x1b[11@"),
              {key::F1, key::F1, key::F1, key::F1, key::F1, key::F1, key::F1, key::F1}},
        Bytes{"OtherFinalPIsNoF1",
              at(0, "\x1b[P\x1b[2P\x1b[?1;2P"),
              {key::Other, key::Other, key::Other}},
        Bytes{"AltUpperPAlone", at(0, "\x1bP"), {alt_code('p')}},
        Bytes{"AltUpperOThenEnter", at(0, "\x1bO\r"), {key::AltO, key::Enter}}),
    [](const auto& p) { return std::string(p.param.name); });

// What terminals send that is not a key: each is one key that means nothing,
// and the text after it is typed as it was.
INSTANTIATE_TEST_SUITE_P(
    TerminalTalk, Decode,
    ::testing::Values(
        Bytes{"MouseOldForm", at(0, "\x1b[M !!z"), {key::Other, 'z'}},
        Bytes{"MouseOldFormWideCoordinate", at(0, "\x1b[M \xc3\xa0!z"), {key::Other, 'z'}},
        Bytes{"MouseSgrPressAndRelease",
              at(0, "\x1b[<0;10;5M\x1b[<0;10;5mz"),
              {key::Other, key::Other, 'z'}},
        Bytes{"MouseUrxvt", at(0, "\x1b[32;10;5Mz"), {key::Other, 'z'}},
        Bytes{
            "DeviceAttributes", at(0, "\x1b[?1;2c\x1b[>0;276;0cz"), {key::Other, key::Other, 'z'}},
        Bytes{"PrivateMarkerIsNoArrow", at(0, "\x1b[>1A\x1b[?6~"), {key::Other, key::Other}},
        Bytes{"Intermediate", at(0, "\x1b[ q\x1b[0\"pz"), {key::Other, key::Other, 'z'}},
        Bytes{"SubParameters", at(0, "\x1b[38:2:1:2:3mz"), {key::Other, 'z'}},
        Bytes{"EscapeWithIntermediate", at(0, "\x1b(B\x1b#8z"), {key::Other, key::Other, 'z'}},
        Bytes{"PasteMarkersAroundText",
              at(0, "\x1b[200~hi\x1b[201~"),
              {key::Other, 'h', 'i', key::Other}},
        Bytes{"OscEndedByBel", at(0, "\x1b]0;t\az"), {key::Other, 'z'}},
        Bytes{"OscEndedBySt", at(0, "\x1b]11;rgb:0000/0000/0000\x1b\\z"), {key::Other, 'z'}},
        Bytes{"DcsApcPmSos",
              at(0, "\x1bP1$r0m\x1b\\\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\z"),
              {key::Other, key::Other, key::Other, key::Other, 'z'}},
        Bytes{"EmptyStrings", at(0, "\x1bP\x1b\\\x1b]\a"), {key::Other, key::Other}},
        Bytes{"StringCutByAnEscape", at(0, "\x1b]0;t\x1b[A"), {key::Other, key::Up}},
        Bytes{"StringCutByCancel", at(0, "\x1b]0;t\x18z"), {key::Other, 'z'}},
        Bytes{"SequenceCutByCancel", at(0, "\x1b[12\x18z"), {key::Other, 'z'}},
        Bytes{"LongerThanWhatIsKept",
              at(0, "\x1b[" + std::string(40, '6') + "~z"),
              {key::Other, 'z'}},
        Bytes{"StringAsLongAsCanBe",
              at(0, "\x1b]" + std::string(KeyDecoder::kLongest - 2, 'x') + "\az"),
              {key::Other, 'z'}},
        // Past the bound the rest of a string or sequence goes too, up to
        // its end: none of its tail is typed.
        Bytes{"StringTooLongIsDroppedToItsEnd",
              at(0, "\x1b]" + std::string(2 * KeyDecoder::kLongest, 'x') + "\ayz"),
              {key::Other, 'y', 'z'}},
        Bytes{"StringTooLongIsDroppedToItsStringTerminator",
              at(0, "\x1bP" + std::string(2 * KeyDecoder::kLongest, 'x') + "\x1b\\yz"),
              {key::Other, 'y', 'z'}},
        Bytes{"StringTooLongIsDroppedUpToAnotherSequence",
              at(0, "\x1b]" + std::string(2 * KeyDecoder::kLongest, 'x') + "\x1b[Az"),
              {key::Other, key::Up, 'z'}},
        Bytes{"StringTooLongIsDroppedUpToAPause",
              join({at(0, "\x1b]" + std::string(2 * KeyDecoder::kLongest, 'x')), at(100, "yz")}),
              {key::Other, 'y', 'z'}},
        Bytes{"SequenceTooLongIsDroppedToItsFinalByte",
              at(0, "\x1b[" + std::string(2 * KeyDecoder::kLongest, '1') + "~yz"),
              {key::Other, 'y', 'z'}},
        Bytes{"SplitAcrossReads",
              join({at(0, "\x1b[<0;1"), at(20, "0;5"), at(40, "M"), at(45, "z")}),
              {key::Other, 'z'}},
        Bytes{"UnterminatedStringEndsWithItsDelay",
              join({at(0, "\x1b]0;abc"), at(100, "z")}),
              {key::Other, 'z'}}),
    [](const auto& p) { return std::string(p.param.name); });

// Keys as a terminal's entry names them, beside the forms the decoder knows.
struct WithEntry {
    const char* name;
    // The strings the entry gives for its keys, each with the game key it stands for. An entry may
    // also map a string to key::Other, a key that is recognised and means nothing.
    std::vector<EntryKey> entry;
    std::string bytes;
    std::vector<int> keys;
};

class DecodeWithEntry : public ::testing::TestWithParam<WithEntry> {};

TEST_P(DecodeWithEntry, EntryKeysComeFirst) {
    const WithEntry& c = GetParam();
    // All bytes carry time 0, so no case here depends on a pause between bytes; only the entry's
    // strings and the decoder's own forms decide the result.
    EXPECT_EQ(decode_keys(at(0, c.bytes), 1000, 25, c.entry), c.keys);
}

// The entries' own strings, as this system's cons25 (SCO-style function
// keys), sun and vt52 have them.
const std::vector<EntryKey> kCons25 = {{"\x1b[M", key::F1},   {"\x1b[A", key::Up},
                                       {"\x1b[G", key::PgDn}, {"\b", key::Backspace},
                                       {"\x7f", key::Del},    {"\x1b[H", key::Other}};
// These end in 'z', the same letter other cases use as typed text. The case with this entry
// therefore ends its input in 'q', which must come out after the three keys.
const std::vector<EntryKey> kSun = {
    {"\x1b[224z", key::F1}, {"\x1b[222z", key::PgDn}, {"\x1b[214z", key::Other}};
// The literals are split because A and D are hex digits: written in one piece, "\x1bA" would be
// read as a single, too large escape instead of Esc and a letter. P is no hex digit, so "\x1bP"
// needs no split.
const std::vector<EntryKey> kVt52 = {{"\x1bP", key::F1},
                                     {"\x1b"
                                      "A",
                                      key::Up},
                                     {"\x1b"
                                      "D",
                                      key::Left}};

// The entry changes what the same bytes mean. ESC [ M otherwise opens a mouse report that takes
// the next three bytes, but as the entry's F1 it leaves a, b and c to be typed; 0x7f is Del here
// and Backspace without the entry. In the case where one key begins another, neither string is
// used: ESC [ 1 1 ~ comes out as F1, the decoder's own reading, not as the entry's PgDn.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeWithEntry,
    ::testing::Values(
        WithEntry{"ScoF1IsNoMouseReport", kCons25, "\x1b[Mabc", {key::F1, 'a', 'b', 'c'}},
        WithEntry{"ScoKeys", kCons25, "\x1b[G\x1b[A\x1b[H", {key::PgDn, key::Up, key::Other}},
        WithEntry{"DeleteAs127", kCons25, "\x7f\b", {key::Del, key::Backspace}},
        WithEntry{
            "TodaysFormsStill", kCons25, "\x1bOP\x1b[6~\x1b[1;5P", {key::F1, key::PgDn, key::F1}},
        WithEntry{"FunctionKeysInZ",
                  kSun,
                  "\x1b[224z\x1b[222z\x1b[214zq",
                  {key::F1, key::PgDn, key::Other, 'q'}},
        WithEntry{"EscAndOneLetter",
                  kVt52,
                  "\x1bP\x1b"
                  "A\x1b"
                  "Dx",
                  {key::F1, key::Up, key::Left, 'x'}},
        WithEntry{
            "EntryKeyAfterACutString", kCons25, "\x1b]0;t\x1b[Mz", {key::Other, key::F1, 'z'}},
        // Keys the decoder cannot tell apart are left to the forms it knows.
        WithEntry{"OneKeyBeginsAnother",
                  {{"\x1b[1", key::F1}, {"\x1b[11~", key::PgDn}},
                  "\x1b[11~\x1b[1;5A",
                  {key::F1, key::Up}},
        WithEntry{"NoPrintableOrLoneEscKeys",
                  {{"x", key::F1}, {"\x1b", key::F1}},
                  "x\x1bx",
                  {'x', alt_code('x')}}),
    [](const auto& p) { return std::string(p.param.name); });

// Where the locale is an 8-bit one, a byte from 0x80 is a whole character.
TEST(Decoder, EightBitLocaleLettersAreTheirCodePageBytes) {
    KeyDecoder d;
    // The table is indexed by code page byte and holds the locale's byte, with 0 where there is
    // none, so decoding looks it up backwards: 0xe9 is found at index 130 and 0xc9 at index 144.
    d.read_eight_bit(model::latin1_codes());
    std::vector<int> keys;
    // The input byte 0x90 has the same value as É in the code page (144) but is a C1 control in
    // the locale, so it must give Other. 0x9b gives one Other as well and does not open a
    // sequence; the arrow after it is still read whole.
    for (const unsigned char b : std::string("caf\xe9 \xc9\xa4\x90\x9b\x1b[Az")) d.feed(b, 0);
    d.tick(1000);
    while (d.has_key()) keys.push_back(d.pop());
    // é and É as the code page has them; ¤ it has not; C1 bytes mean nothing.
    EXPECT_EQ(keys, (std::vector<int>{'c', 'a', 'f', 130, ' ', 144, key::Other, key::Other,
                                      key::Other, key::Up, 'z'}));
}

TEST(Decoder, LoneEscWaitsForItsDelayOnly) {
    KeyDecoder d(25);
    d.feed(0x1b, 100);
    EXPECT_FALSE(d.has_key());
    // The byte came at 100 and the decoder was made with a delay of 25. The deadline itself
    // already counts as elapsed: 124 is too early, 125 gives the key.
    EXPECT_EQ(d.deadline(), 125);
    d.tick(124);
    EXPECT_FALSE(d.has_key());
    d.tick(125);
    ASSERT_TRUE(d.has_key());
    EXPECT_EQ(d.pop(), key::Esc);
    // With the Esc delivered nothing is waiting, so there is no time at which the decoder would
    // need another tick.
    EXPECT_FALSE(d.deadline());
}

// A string that trickles in, each byte well within the Esc delay of the one
// before, is a key at the bound all the same; its tail is never typed, and
// the keys after it are keys.
TEST(Decoder, TrickleOfAnUnfinishedStringEndsAtTheBound) {
    std::vector<std::pair<unsigned char, std::int64_t>> bytes = at(0, "\x1b]0;");
    std::int64_t ms = 0;
    // The x bytes come 8 ms apart, less than the delay of 25, so no pause can end the string.
    // Twice kLongest of them makes sure the bound is passed with a long tail still to come.
    for (std::size_t i = 0; i < 2 * KeyDecoder::kLongest; ++i) bytes.emplace_back('x', ms += 8);
    KeyDecoder d(25);
    std::vector<int> keys;
    for (const auto& [b, at_ms] : bytes) {
        // Keys are taken out after every byte, so a tail byte that turned into a key would show up
        // in the list.
        d.feed(b, at_ms);
        while (d.has_key()) keys.push_back(d.pop());
    }
    EXPECT_EQ(keys, std::vector<int>{key::Other}) << "a key at the bound, nothing of the tail";
    // Dropping the tail is itself a state that ends with a pause, so a deadline is still set
    // although no key is due. Ticking to it ends the dropping, and the 'z' fed afterwards is typed
    // at once.
    ASSERT_TRUE(d.deadline());
    d.tick(*d.deadline());
    EXPECT_FALSE(d.has_key()) << "the dropped tail ends with no key of its own";
    d.feed('z', ms + 100);
    ASSERT_TRUE(d.has_key());
    EXPECT_EQ(d.pop(), 'z');
}

// Upper and lower case letters share one code, and 0 is the answer for a character without an Alt
// code here, such as '1'.
TEST(AltCodes, AsThePcNumbersThem) {
    EXPECT_EQ(alt_code('o'), key::AltO);
    EXPECT_EQ(alt_code('S'), key::AltS);
    EXPECT_EQ(alt_code('h'), key::AltH);
    EXPECT_EQ(alt_code('x'), key::AltX);
    EXPECT_EQ(alt_code('1'), 0);
}

}  // namespace
}  // namespace qx::platform
