// The engine a host runs: one Duktape heap with the host's watcher and name table.
#pragma once
#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "duktape.h"
#include "platform/scripting/vigia.h"

class Cscript;

struct Cmotor_script : cubrel_vigia {
    duk_context* ctx = nullptr;
    Cscript* host = nullptr;
    std::vector<int32_t> ids;                      // function magic -> built-in id
    std::unordered_set<std::string> probados;      // names already looked up
    std::unordered_map<std::string, std::string> textos; // source name -> text (1252)
    int hondo = 0;                                 // nested runs
    bool cerrado = false;                          // a stop ended the engine
    std::chrono::steady_clock::time_point inicio;
    std::chrono::steady_clock::time_point ultimo_bombeo;
};

/// The host of the heap a function runs in.
Cscript* puente_host(duk_context* ctx);
