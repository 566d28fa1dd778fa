/*
 * Runs short SQL statements on a Cbd and collects what they return. Every list query goes through
 * recorre_filas, which opens a Cconsulta, walks it to the end and hands each row to a lambda; the
 * lambda reads one or two columns and appends them to the caller's list. The first nonzero status
 * from running, reading or appending stops the walk and is returned. Each ...f form formats its
 * statement into a SentenciaFormateada and calls the plain form with no parameters. consulta_valor
 * writes into the database's shared scratch value, so each call replaces what the one before it
 * returned.
 */
#include "app/db/consultas.h"

#include <cstdarg>
#include <cstdio>

#include "app/db/Cbd.h"
#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int TAM_SENTENCIA = 2048; // at most 2047 characters

// The formatted statement, cut where the buffer ends.
struct SentenciaFormateada {
    char texto[TAM_SENTENCIA];
    // vsnprintf always ends the text with a zero and cuts anything past 2047 characters. A null
    // format leaves an empty text, which the plain forms treat as nothing to run and answer with
    // 0.
    SentenciaFormateada(const char* formato, va_list a)
    {
        texto[0] = '\0';
        if (formato)
            std::vsnprintf(texto, sizeof texto, formato, a);
    }
};

// Runs `sql` and hands every row to `fila`, which answers 0 or an error.
template <class F>
int recorre_filas(const char* sql, Cbd& bd, std::span<const ado::Valor> parametros, F&& fila)
{
    // An empty statement is not an error: the list stays as the caller's libera left it, and the
    // answer is 0.
    if (!sql || !*sql)
        return 0;
    Cconsulta q(bd);
    if (const int e = q.ejecuta(sql, parametros))
        return e;
    // Each row is handed over before the cursor moves, so the callback sees the current row. A
    // failure in either step ends the walk, and the rows appended so far stay in the list.
    while (!q.fin()) {
        if (const int e = fila(q))
            return e;
        if (const int e = q.siguiente())
            return e;
    }
    return 0;
}

// Only the column read can fail here; Cdato::entero converts whatever value was read.
int entero_columna(Cconsulta& q, int n, int32_t& valor)
{
    Cdato d;
    if (const int e = q.lee_columna(n, d))
        return e;
    valor = d.entero();
    return 0;
}

} // namespace

int ejecuta_sql(const char* sql, Cbd& bd, std::span<const ado::Valor> parametros)
{
    if (!sql || !*sql)
        return 0;
    return bd.ejecuta(sql, nullptr, false, false, parametros);
}

int ejecuta_sqlf(Cbd& bd, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    const SentenciaFormateada s(formato, a);
    va_end(a);
    return ejecuta_sql(s.texto, bd);
}

int consulta_enteros(const char* sql, Cbd& bd, Clis& lista, std::span<const ado::Valor> parametros)
{
    lista.libera();
    // The element size of 4 matches the int32_t that the lambda appends by address.
    lista.inicia(4);
    return recorre_filas(sql, bd, parametros, [&lista](Cconsulta& q) {
        int32_t v = 0;
        if (const int e = entero_columna(q, 0, v))
            return e;
        return lista.agrega(&v);
    });
}

int consulta_enterosf(Clis& lista, Cbd& bd, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    const SentenciaFormateada s(formato, a);
    va_end(a);
    return consulta_enteros(s.texto, bd, lista);
}

int consulta_pares(const char* sql, Cbd& bd, Clis& lista, std::span<const ado::Valor> parametros)
{
    lista.libera();
    // Each element holds two int32 fields, filled from columns 0 and 1 in that order.
    lista.inicia(sizeof(Cpar_ides));
    return recorre_filas(sql, bd, parametros, [&lista](Cconsulta& q) {
        Cpar_ides par{};
        if (const int e = entero_columna(q, 0, par.primero))
            return e;
        if (const int e = entero_columna(q, 1, par.segundo))
            return e;
        return lista.agrega(&par);
    });
}

int consulta_paresf(Clis& lista, Cbd& bd, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    const SentenciaFormateada s(formato, a);
    va_end(a);
    return consulta_pares(s.texto, bd, lista);
}

int consulta_textos(const char* sql, Cbd& bd, Clistex& lista,
                    std::span<const ado::Valor> parametros)
{
    lista.libera();
    return recorre_filas(sql, bd, parametros, [&lista](Cconsulta& q) {
        Cdato d;
        if (const int e = q.lee_columna(0, d))
            return e;
        // A NULL cell or a value that is not text adds "" instead, so the list keeps one entry per
        // result row.
        const char* t = d.tipo() == DATO_TEXTO && d.texto() ? d.texto() : "";
        // A nonzero status from agrega is reported as -1, not passed through.
        return lista.agrega(t) != 0 ? -1 : 0;
    });
}

int consulta_textosf(Clistex& lista, Cbd& bd, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    const SentenciaFormateada s(formato, a);
    va_end(a);
    return consulta_textos(s.texto, bd, lista);
}

Cdato& consulta_valor(Cbd& bd, const char* sql, std::span<const ado::Valor> parametros)
{
    // The result lives in bd.valor(), which every call on this database shares. A caller must use
    // it or copy it before the next consulta_valor on the same bd.
    Cdato& valor = bd.valor();
    valor.libera();
    if (!sql || !*sql)
        return valor;
    Cconsulta q(bd);
    // Running the statement and finding no rows both leave valor empty after the libera above.
    // Only a failed column read needs clearing again, so that nothing it wrote is left behind.
    if (q.ejecuta(sql, parametros) == 0 && !q.fin() && q.lee_columna(0, valor) != 0)
        valor.libera();
    return valor;
}

Cdato& consulta_valorf(Cbd& bd, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    const SentenciaFormateada s(formato, a);
    va_end(a);
    return consulta_valor(bd, s.texto);
}

int32_t entero_sql(Cbd& bd, const char* sql, std::span<const ado::Valor> parametros)
{
    return consulta_valor(bd, sql, parametros).entero();
}
