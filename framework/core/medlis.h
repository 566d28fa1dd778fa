// The two pick-list files of the measurement subsystem in the base folder: the measurement
// catalogue "medcat.dat" (24-byte records starting with a text) and the measurement headers
// "medcab.dat" (256-byte records), each the plain concatenation of its records. No Qt.
#pragma once
#include <cstdint>

#include "framework/core/lis.h"

constexpr int TAM_MEDCAT = 24;
constexpr int TAM_MEDCAB = 256;

/// The catalogue, loaded when created (a missing file gives an empty list) and written back
/// when it ends if `modificado` was set: sorted by the text at the start of each record,
/// records with an empty text dropped.
class Cmedcat
{
public:
    Cmedcat();
    ~Cmedcat();
    Cmedcat(const Cmedcat&) = delete;
    Cmedcat& operator=(const Cmedcat&) = delete;

    Clis registros{TAM_MEDCAT};
    int32_t modificado = 0;
};

/// The headers, loaded by the dialog that owns them (`lee`) and written back when it ends if
/// `modificado` was set.
class Cmedcab
{
public:
    Cmedcab() = default;
    ~Cmedcab();
    Cmedcab(const Cmedcab&) = delete;
    Cmedcab& operator=(const Cmedcab&) = delete;

    /// Loads "medcab.dat"; a missing file gives an empty list. 0.
    int lee();

    Clis registros{TAM_MEDCAB};
    int32_t modificado = 0;
};
