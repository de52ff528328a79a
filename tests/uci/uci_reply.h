#pragma once

// The engine's whole answer to "uci", as the console tests expect it.
inline constexpr const char* kUciReply =
    "id name Brevand 8.1\n"
    "id author Quorvin\n"
    "option name Clear Hash type button\n"
    "option name Hash type spin default 2 min 2 max 262144\n"
    "option name Threads type spin default 1 min 1 max 64\n"
    "option name SyzygyPath type string default <empty>\n"
    "uciok\n";
