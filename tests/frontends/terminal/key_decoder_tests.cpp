#include "frontends/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace kestovar::frontends::terminal {
namespace {

// One step of input: bytes as one read, or the Esc time-out running out.
struct Input {
    std::string bytes;
    bool expire = false;
};

Input read(std::string bytes) {
    return Input{std::move(bytes), false};
}
Input timeOut() {
    return Input{{}, true};
}

struct KeyCase {
    const char* name;
    std::vector<Input> inputs;
    std::vector<machine::KeyPress> keys;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.name;
}

std::string tokens(const std::vector<machine::KeyPress>& keys) {
    std::string text;
    for (const machine::KeyPress& key : keys) {
        text += (text.empty() ? "" : " ") + machine::tokenForKey(key) + "/" + std::to_string(key.scanCode);
    }
    return text;
}

const machine::KeyPress esc = machine::characterKey(27, machine::scan::esc);
const machine::KeyPress enter = machine::characterKey(13, machine::scan::enter);
const machine::KeyPress up = machine::extendedKey(machine::scan::up);
const machine::KeyPress down = machine::extendedKey(machine::scan::down);
const machine::KeyPress left = machine::extendedKey(machine::scan::left);
const machine::KeyPress right = machine::extendedKey(machine::scan::right);
const machine::KeyPress home = machine::extendedKey(machine::scan::home);
const machine::KeyPress end = machine::extendedKey(machine::scan::end);
const machine::KeyPress pgUp = machine::extendedKey(machine::scan::pgUp);
const machine::KeyPress pgDn = machine::extendedKey(machine::scan::pgDn);
const machine::KeyPress ins = machine::extendedKey(machine::scan::ins);
const machine::KeyPress del = machine::extendedKey(machine::scan::del);
machine::KeyPress f(int n) {
    return machine::extendedKey(static_cast<std::uint8_t>(machine::scan::f1 + n - 1));
}
machine::KeyPress ch(char c, std::uint8_t scanCode) {
    return machine::characterKey(static_cast<std::uint8_t>(c), scanCode);
}

// clang-format off
const KeyCase keyCases[] = {
    // The Esc key and the sequences that start like it.
    {"lone Esc after the time-out",        {read("\x1b"), timeOut()},                 {esc}},
    {"Esc then a sequence in one read",    {read("\x1b\x1b[A")},                      {esc, up}},
    {"Esc, time-out, then a sequence",     {read("\x1b"), timeOut(), read("\x1b[B")}, {esc, down}},
    {"two Escs",                           {read("\x1b\x1b"), timeOut()},             {esc, esc}},
    {"Esc cut after the bracket",          {read("\x1b["), timeOut()},                {esc, ch('[', 26)}},
    {"Esc O cut short is Alt+O",           {read("\x1bO"), timeOut()},                {machine::extendedKey(24)}},
    {"broken sequence gives Esc back",     {read("\x1b[\x1b[A")},                     {esc, ch('[', 26), up}},
    // Reads that split a sequence anywhere.
    {"split after Esc",                    {read("\x1b"), read("[A")},                {up}},
    {"split after the bracket",            {read("\x1b["), read("C")},                {right}},
    {"split inside the number",            {read("\x1b[1"), read("5~")},              {f(5)}},
    {"split into single bytes",            {read("\x1b"), read("["), read("6"), read("~")}, {pgDn}},
    {"split SS3",                          {read("\x1bO"), read("P")},                {f(1)}},
    {"split UTF-8 character",              {read("\xc3"), read("\xa9")},              {machine::characterKey(130)}},
    {"keys and sequences in one read",     {read("\x1b[Aq\x1b[B\r")},                 {up, ch('q', 16), down, enter}},
    // xterm
    {"xterm arrows",                       {read("\x1b[A\x1b[B\x1b[C\x1b[D")},        {up, down, right, left}},
    {"xterm application arrows",           {read("\x1bOA\x1bOB\x1bOC\x1bOD")},        {up, down, right, left}},
    {"xterm Home and End",                 {read("\x1b[H\x1b[F\x1bOH\x1bOF")},        {home, end, home, end}},
    {"xterm F1 to F4",                     {read("\x1bOP\x1bOQ\x1bOR\x1bOS")},        {f(1), f(2), f(3), f(4)}},
    {"xterm F5 to F10",                    {read("\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~")},
                                           {f(5), f(6), f(7), f(8), f(9), f(10)}},
    {"xterm Ctrl+Home and Ctrl+PgUp",      {read("\x1b[1;5H\x1b[5;5~")},              {machine::extendedKey(119), machine::extendedKey(132)}},
    {"xterm Shift+F1 and Ctrl+F10",        {read("\x1b[1;2P\x1b[21;5~")},             {machine::extendedKey(84), machine::extendedKey(103)}},
    {"xterm Shift+Up is Up",               {read("\x1b[1;2A")},                       {up}},
    {"xterm Alt+Up has no code",           {read("\x1b[1;3A")},                       {}},
    {"Shift+Tab",                          {read("\x1b[Z")},                          {machine::extendedKey(machine::scan::tab)}},
    // VT220
    {"VT220 editing keys",                 {read("\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~")},
                                           {home, ins, del, end, pgUp, pgDn}},
    {"VT220 F1 to F5",                     {read("\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~")},
                                           {f(1), f(2), f(3), f(4), f(5)}},
    {"VT220 Shift+F3 and Shift+F10",       {read("\x1b[25~\x1b[34~")},                {machine::extendedKey(86), machine::extendedKey(93)}},
    // rxvt
    {"rxvt Home and End",                  {read("\x1b[7~\x1b[8~")},                  {home, end}},
    {"rxvt Shift with arrows",             {read("\x1b[a\x1b[d")},                    {up, left}},
    {"rxvt Ctrl with arrows",              {read("\x1bOc\x1bOd")},                    {machine::extendedKey(116), machine::extendedKey(115)}},
    {"rxvt Shift+Del and Ctrl+PgDn",       {read("\x1b[3$\x1b[6^")},                  {del, machine::extendedKey(118)}},
    // The Linux console
    {"console F1 to F5",                   {read("\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E")},
                                           {f(1), f(2), f(3), f(4), f(5)}},
    // Replies and sequences that are not keys are dropped, and what follows them still counts.
    {"device attributes reply",            {read("\x1b[?62;4c" "x")},                 {ch('x', 45)}},
    {"paste bracket",                      {read("\x1b[200~")},                       {}},
    // The terminal's strings and replies, whenever they come, are no keys: a late answer to the start-up
    // query over a slow link, an OSC, DCS or APC string beside it.
    {"a late answer to the start-up query", {read("\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[4;600;800t\x1b[?2;0;1000;986S"
                                                 "\x1b]lbash\x1b\\\x1bP1$r48:2::1:2:3m\x1b\\\x1b[?62;4c" "q")}, {ch('q', 16)}},
    {"an OSC string ended by BEL",         {read("\x1b]11;rgb:0000/0000/0000\a\x1b[?62c")}, {}},
    {"PM and SOS strings",                 {read("\x1b^note\x1b\\\x1bXtext\x1b\\" "w")}, {ch('w', 17)}},
    {"a string split across reads",        {read("\x1bP1$r4"), read("8;5;16m\x1b"), read("\\x")}, {ch('x', 45)}},
    {"a string cut short at the time-out", {read("\x1b]lti"), timeOut(), read("a")}, {ch('a', 30)}},
    {"an introducer alone is Alt+key",     {read("\x1bP"), timeOut(), read("\x1b]"), timeOut()},
                                           {machine::extendedKey(25), esc, ch(']', 27)}},
    {"Alt+] (no PC key) then Enter",      {read("\x1b]\r")},                        {esc, ch(']', 27), enter}},
    {"a string broken by a sequence",      {read("\x1b]1x\x1b[A")},                   {up}},
    {"a string broken by a control",       {read("\x1b_Gx\rq")},                      {enter, ch('q', 16)}},
    {"a string longer than is kept",       {read("\x1b]" + std::string(longestString + 500, 'a') + "\x1b\\z")}, {ch('z', 44)}},
    {"a long string over many reads",      {read("\x1b]" + std::string(longestString, 'a')), read(std::string(900, 'b')),
                                            read("c\x1b"), read("\\z")},   {ch('z', 44)}},
    {"a long string never ended",          {read("\x1bP" + std::string(longestString + 10, 'a')), timeOut(), read("z")}, {ch('z', 44)}},
    {"a long string broken by a key",      {read("\x1bP" + std::string(longestString + 10, 'a') + "\x1b[B")}, {down}},
    // Plain keys as the PC's BIOS gives them.
    {"Enter, Tab, Space",                  {read("\r\t ")},                           {enter, ch('\t', machine::scan::tab), ch(' ', machine::scan::space)}},
    {"Backspace as DEL and as BS",         {read("\x7f\x08")},                        {ch('\b', machine::scan::backspace), ch('\b', machine::scan::backspace)}},
    {"letters carry their scan codes",     {read("aA1!")},                            {ch('a', 30), ch('A', 30), ch('1', 2), ch('!', 2)}},
    {"Ctrl with a letter",                 {read("\x01\x1a")},                        {ch('\x01', 30), ch('\x1a', 44)}},
    {"Alt with a letter and a digit",      {read("\x1bx"), read("\x1b" "1")},         {machine::extendedKey(45), machine::extendedKey(120)}},
    {"UTF-8 to code page 437",             {read("\xc3\xa9\xe2\x95\x90")},            {machine::characterKey(130), machine::characterKey(205)}},
    {"characters without a code page byte", {read("\xe2\x82\xac" "z")},               {ch('z', 44)}},
    // The mouse's reports are no keys, and the keys around them still count.
    {"an SGR mouse press between keys",    {read("a\x1b[<0;5;7Mb")},                 {ch('a', 30), ch('b', 48)}},
    {"an X10 mouse press between keys",    {read("a\x1b[M !!b")},                    {ch('a', 30), ch('b', 48)}},
};
// clang-format on

class KeyDecoderTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTable, DecodesTheBytesIntoTheseKeys) {
    const KeyCase& c = GetParam();
    KeyDecoder decoder;
    std::vector<machine::KeyPress> keys;
    for (const Input& input : c.inputs) {
        if (input.expire) {
            decoder.expire(keys);
        } else {
            decoder.feed(input.bytes, keys);
        }
    }
    EXPECT_EQ(tokens(keys), tokens(c.keys));
    EXPECT_EQ(keys, c.keys);
    EXPECT_FALSE(decoder.pending()) << "bytes left over";
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTable, ::testing::ValuesIn(keyCases));

// What came out of the decoder, in words: "key a", "press 5,10" (row, column), "rpress", "up", "down",
// "reply ?62c".
std::string wordsOf(const std::vector<TerminalInput>& input) {
    std::string text;
    for (const TerminalInput& item : input) {
        text += text.empty() ? "" : " ";
        if (const auto* key = std::get_if<machine::KeyPress>(&item)) {
            text += "key " + std::string(1, static_cast<char>(key->character));
            continue;
        }
        if (const auto* reply = std::get_if<TerminalReply>(&item)) {
            text += "reply " + reply->body + (reply->final != '\0' ? std::string(1, reply->final) : "");
            continue;
        }
        const auto& report = std::get<MouseReport>(item);
        switch (report.action) {
        case machine::PointerAction::primaryPress:
            text += "press";
            break;
        case machine::PointerAction::secondaryPress:
            text += "rpress";
            break;
        case machine::PointerAction::wheelUp:
            text += "up";
            break;
        case machine::PointerAction::wheelDown:
            text += "down";
            break;
        }
        text += " " + std::to_string(report.row) + "," + std::to_string(report.column);
    }
    return text;
}

// The X10 form: ESC [ M and the code, column and row, each plus 32.
std::string x10(int code, int column, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
}

struct MouseCase {
    const char* name;
    std::vector<Input> inputs;
    const char* decoded;
};

std::ostream& operator<<(std::ostream& out, const MouseCase& c) {
    return out << c.name;
}

// clang-format off
const MouseCase mouseCases[] = {
    {"SGR left press",                     {read("\x1b[<0;10;5M")},                     "press 5,10"},
    {"SGR release is passed over",         {read("\x1b[<0;10;5m")},                     ""},
    {"SGR right press",                    {read("\x1b[<2;1;1M")},                      "rpress 1,1"},
    {"SGR middle press is passed over",    {read("\x1b[<1;3;3M")},                      ""},
    {"SGR wheel",                          {read("\x1b[<64;7;8M\x1b[<65;7;8M")},        "up 8,7 down 8,7"},
    {"SGR sideways wheel is passed over",  {read("\x1b[<66;7;8M")},                     ""},
    {"SGR with Ctrl and Shift",            {read("\x1b[<16;2;2M\x1b[<68;2;2M")},        "press 2,2 up 2,2"},
    {"SGR move is passed over",            {read("\x1b[<32;4;4M\x1b[<35;4;4M")},        ""},
    {"SGR beyond 223 columns",             {read("\x1b[<0;330;110M")},                  "press 110,330"},
    {"SGR split across reads",             {read("\x1b[<0;1"), read("0;5M")},           "press 5,10"},
    {"SGR between keys",                   {read("q\x1b[<0;2;3Mw")},                    "key q press 3,2 key w"},
    {"SGR with two numbers is dropped",    {read("\x1b[<0;5Mz")},                       "key z"},
    {"SGR with four numbers is dropped",   {read("\x1b[<0;1;1;1Mz")},                   "key z"},
    {"SGR at column 0 is dropped",         {read("\x1b[<0;0;5M")},                      ""},
    {"X10 left press",                     {read(x10(0, 10, 5))},                       "press 5,10"},
    {"X10 release is passed over",         {read(x10(3, 10, 5))},                       ""},
    {"X10 right press and wheel",          {read(x10(2, 1, 2) + x10(64, 1, 2) + x10(65, 1, 2))}, "rpress 2,1 up 2,1 down 2,1"},
    {"X10 split across reads",             {read("\x1b[M"), read(" *"), read("%")},     "press 5,10"},
    {"X10 cut short is dropped",           {read("\x1b[M "), timeOut(), read("z")},     "key z"},
};
// clang-format on

class MouseDecoderTable : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseDecoderTable, DecodesTheMousesReportsInOrderWithTheKeys) {
    const MouseCase& c = GetParam();
    KeyDecoder decoder;
    std::vector<TerminalInput> decoded;
    for (const Input& input : c.inputs) {
        if (input.expire) {
            decoder.expire(decoded);
        } else {
            decoder.feed(input.bytes, decoded);
        }
    }
    EXPECT_EQ(wordsOf(decoded), c.decoded);
    EXPECT_FALSE(decoder.pending()) << "bytes left over";
}

INSTANTIATE_TEST_SUITE_P(Reports, MouseDecoderTable, ::testing::ValuesIn(mouseCases));

TEST(KeyDecoder, GivesTheTerminalsRepliesApartFromItsKeys) {
    KeyDecoder decoder;
    std::vector<TerminalInput> decoded;
    decoder.feed("\x1b[?62;4ca\x1b[6;16;8t\x1b]lhome\x1b\\\x1b[<0;2;3M\x1b_Gi=31;OK\a", decoded);
    EXPECT_EQ(wordsOf(decoded), "reply ?62;4c key a reply 6;16;8t reply lhome press 3,2 reply Gi=31;OK");
    ASSERT_EQ(decoded.size(), 6U);
    EXPECT_EQ(std::get<TerminalReply>(decoded[3]).kind, TerminalReply::Kind::osc);
    EXPECT_EQ(std::get<TerminalReply>(decoded[5]).kind, TerminalReply::Kind::apc);
}

TEST(KeyDecoder, WaitsLongerForAStringThanForAKey) {
    KeyDecoder decoder;
    std::vector<machine::KeyPress> keys;
    decoder.feed("\x1bP", keys);
    EXPECT_EQ(decoder.holdLimitMs(), escapeTimeoutMs) << "Alt+P as a person types it";
    decoder.feed("1$r", keys);
    EXPECT_EQ(decoder.holdLimitMs(), stringTimeoutMs) << "bytes that came with it: the terminal's";
    decoder.feed(std::string(longestString + 1, 'x'), keys);
    EXPECT_TRUE(decoder.pending()) << "the rest of a string too long to keep";
    EXPECT_EQ(decoder.holdLimitMs(), stringTimeoutMs);
    decoder.feed("\x1b\\", keys);
    EXPECT_FALSE(decoder.pending());
    EXPECT_TRUE(keys.empty());
}

TEST(KeyDecoder, HoldsALoneEscUntilTheTimeOut) {
    KeyDecoder decoder;
    std::vector<machine::KeyPress> keys;
    decoder.feed("\x1b", keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.expire(keys);
    EXPECT_EQ(keys, std::vector<machine::KeyPress>{esc});
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, HoldsAnUnfinishedSequenceAndNothingElse) {
    KeyDecoder decoder;
    std::vector<machine::KeyPress> keys;
    decoder.feed("q\x1b[1;5", keys);
    EXPECT_EQ(keys, std::vector<machine::KeyPress>{ch('q', 16)});
    EXPECT_TRUE(decoder.pending());
    decoder.feed("D", keys);
    EXPECT_EQ(keys, (std::vector<machine::KeyPress>{ch('q', 16), machine::extendedKey(115)}));
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, ExpiringWithNothingHeldDoesNothing) {
    KeyDecoder decoder;
    std::vector<machine::KeyPress> keys;
    decoder.feed("\x1b[B", keys);
    decoder.expire(keys);
    EXPECT_EQ(keys, std::vector<machine::KeyPress>{down});
}

TEST(KeyDecoder, DropsAnEndlessSequenceInsteadOfWaitingForIt) {
    KeyDecoder decoder;
    std::vector<machine::KeyPress> keys;
    decoder.feed("\x1b[" + std::string(100, '1') + "q", keys);
    EXPECT_FALSE(decoder.pending());
    for (const machine::KeyPress& key : keys) {
        EXPECT_NE(key.character, 0) << "an extended key came out of digits";
    }
}

} // namespace
} // namespace kestovar::frontends::terminal
