// Measurement texts: the stored text of a relation's measurement (plain or compressed), the
// FIEBDC-3 `~M` line group and record, and pasted tab-separated text. The first byte picks
// the reader (bits 0-1) and the record flag (bit 2); the rest is the text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/works/gesmed.h"
#include "framework/core/lis.h"
#include "framework/sys/comprime.h"
#include "fuzz/apoyo.h"

namespace
{

Cpresupuesto* documento_fz()
{
    static Cpresupuesto* doc = [] {
        auto* d = new Cpresupuesto();
        d->ajustes().decd = 2;
        d->ajustes().decs = 2;
        return d;
    }();
    return doc;
}

// Read, export: the line group of the record (its head, with the total, left out: a formula
// may give another value at each evaluation).
std::string vuelta_fz(const std::string& texto)
{
    gesmed m(documento_fz());
    if (m.importa_bc3(texto, true) != 0)
        fuzz::fallo("a record written by the writer is refused by the reader");
    (void)m.calcula();
    std::string s;
    (void)m.exporta_bc3(s, true);
    return s.substr(s.find('|', 5));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    if (tam < 1)
        return 0;
    const std::string texto(reinterpret_cast<const char*>(datos + 1), tam - 1);
    const bool registro = datos[0] & 4;
    gesmed m(documento_fz());
    switch (datos[0] & 3) {
    case 0:
    case 1: {
        // The stored text, expanded first as the reader of the field does.
        Clis b(1);
        if (b.numero(static_cast<int>(texto.size())) != 0)
            return 0;
        std::copy(texto.begin(), texto.end(), b.datos());
        if (descomprime_lista(b) != 0)
            return 0;
        const std::string_view guardada(b.datos(), static_cast<size_t>(b.numero()));
        if (m.analiza(guardada) != 0)
            return 0;
        if (m.lineas.size() >
            static_cast<size_t>(std::count(guardada.begin(), guardada.end(), '\n')))
            fuzz::fallo("more lines than the stored text holds");
        (void)m.calcula();
        const std::string guardado = m.texto_guardado();
        gesmed l(documento_fz());
        if (l.analiza(guardado) != 0 || l.texto_guardado() != guardado)
            fuzz::fallo("a stored text does not read back to the same lines");
        break;
    }
    case 2: {
        if (m.importa_bc3(texto, registro) != 0)
            return 0;
        (void)m.calcula();
        std::string s;
        (void)m.exporta_bc3(s, true);
        // Texts and values settle after one pass (separators made 0xDE, overflows).
        const std::string s2 = "~M|||" + vuelta_fz(s);
        if ("~M|||" + vuelta_fz(s2) != s2)
            fuzz::fallo("a ~M record does not read back to the same lines");
        break;
    }
    default: {
        std::string t = texto;
        texto_a_bc3(t);
        if (m.importa_bc3(t, true) != 0)
            fuzz::fallo("pasted text is not made a ~M record");
        (void)m.calcula();
        break;
    }
    }
    return 0;
}
