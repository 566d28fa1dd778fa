// SQL query functions: short statements on an open database and their results (a list of
// integers, of pairs, of texts, or one value). Statements given as a format are cut at
// 2047 characters; values from outside go as `?` parameters of the plain forms instead.
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <span>

class Cbd;
class Cdato;
class Clis;
class Clistex;
namespace ado
{
class Valor;
}

/// A pair of a pair list (`consulta_pares`).
struct Cpar_ides {
    int32_t primero;
    int32_t segundo;
};

/// Runs a statement that returns no rows. 0 for a null or empty statement; otherwise the
/// status of Cbd::ejecuta (0, or -1 with the error recorded).
[[nodiscard]] int ejecuta_sql(const char* sql, Cbd& bd,
                              std::span<const ado::Valor> parametros = {});
[[nodiscard]] int ejecuta_sqlf(Cbd& bd, const char* formato, ...)
    __attribute__((format(printf, 2, 3)));
/// The first column of every row as an int32 into `lista` (4-byte elements, emptied
/// first). 0, or the error; the list keeps the rows read before a failure.
[[nodiscard]] int consulta_enteros(const char* sql, Cbd& bd, Clis& lista,
                                   std::span<const ado::Valor> parametros = {});
[[nodiscard]] int consulta_enterosf(Clis& lista, Cbd& bd, const char* formato, ...)
    __attribute__((format(printf, 3, 4)));
/// The first two columns of every row as a Cpar_ides into `lista` (8-byte elements).
[[nodiscard]] int consulta_pares(const char* sql, Cbd& bd, Clis& lista,
                                 std::span<const ado::Valor> parametros = {});
[[nodiscard]] int consulta_paresf(Clis& lista, Cbd& bd, const char* formato, ...)
    __attribute__((format(printf, 3, 4)));
/// The first column of every row as a text (a value that is not a text adds "").
[[nodiscard]] int consulta_textos(const char* sql, Cbd& bd, Clistex& lista,
                                  std::span<const ado::Valor> parametros = {});
[[nodiscard]] int consulta_textosf(Clistex& lista, Cbd& bd, const char* formato, ...)
    __attribute__((format(printf, 3, 4)));
/// The database's scratch value (Cbd::valor) holding the first column of the first row;
/// empty when there is no row, the statement is empty or it fails (the error recorded).
Cdato& consulta_valor(Cbd& bd, const char* sql, std::span<const ado::Valor> parametros = {});
Cdato& consulta_valorf(Cbd& bd, const char* formato, ...) __attribute__((format(printf, 2, 3)));
/// The first column of the first row as an integer; 0 when empty, failed or without rows.
int32_t entero_sql(Cbd& bd, const char* sql, std::span<const ado::Valor> parametros = {});
