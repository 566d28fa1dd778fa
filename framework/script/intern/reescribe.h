// The rewrite a script text gets before the engine compiles it. It reads the text as the
// engine does (strings, comments and regular expressions are left alone) and:
// - makes an assignment to a call, `t.campo("x", 7) = v`, the call with the value as its last
//   argument marked as a put, `t.campo("x", 7, __xjs_pon(v))` (the automation put of a
//   member with arguments);
// - starts every catch block with a call that raises again while the host stops the script;
// - writes a member name (after ".") that a host object table holds in another case as
//   the table writes it;
// - lists the names the text uses that are not member names (after ".").
// Line ends are kept where they were, so the engine's lines are the text's lines.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The function the catch blocks call first (a host function).
constexpr const char* REESCRIBE_SIGUE = "__xjs_sigue";
/// The function that marks the value of a put with arguments (a host function).
constexpr const char* REESCRIBE_PON = "__xjs_pon";

struct Creescrito {
    std::string texto;                 // UTF-8, as given
    std::vector<std::string> nombres;  // names used outside member access, each once
};

/// `miembros`: member names of host objects, lower case (ASCII) to their spelling.
Creescrito reescribe_guion(std::string_view texto,
                           const std::unordered_map<std::string, std::string>* miembros = nullptr);
