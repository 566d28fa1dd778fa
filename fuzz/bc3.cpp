// FIEBDC-3 files cut into records. The input is one file, or several joined by "#BC3#" that
// are read as one import; every record's fields, subfields and lists are taken and checked
// as codes, dates, numbers and texts. Broken properties: a log line not in the log's form, a
// field holding a control character other than TAB or a line end other than CR LF, counters
// that disagree with the records handed over.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/fieBC3base.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

// Walks the zero-terminated field byte by byte: an LF passes only right after a CR, a CR only
// right before an LF, and any other byte below 32 but TAB fails. For example "a\r\nb" passes,
// while "a\nb" fails at the LF because the byte before it is 'a'.
void comprueba_campo(const char* c)
{
    for (const char* p = c; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        // The p == c test stops a leading LF from reading the byte before the field.
        if (b == '\n' && (p == c || p[-1] != '\r'))
            fuzz::fallo("a field holds a lone LF");
        // At the field's end p[1] is the terminating zero, so a trailing CR counts as lone.
        if (b == '\r' && p[1] != '\n')
            fuzz::fallo("a field holds a lone CR");
        if (b < 32 && b != '\t' && b != '\r' && b != '\n')
            fuzz::fallo("a field holds a control character");
    }
}

// Counts in entregados every call of lee, so the counters and the applied totals can be checked
// against it once the reading ends.
class Clector_fuzz : public fieBC3base
{
public:
    int lee(char* texto) override
    {
        ++entregados;
        // The record must belong to a kind inside the table whose counter is already above zero
        // when it is handed over.
        if (fila() < 0 || fila() >= NUM_REGISTROS_BC3 || contador(fila()) <= 0)
            fuzz::fallo("a record was handed over outside the table or its counter");
        char* p = texto;
        int n = 0;
        while (char* f = campo(p, '|')) {
            comprueba_campo(f);
            // Field numbers run one ahead of the fields taken: after the first field n is 1 and
            // numero_campo() must give 2.
            if (numero_campo() != ++n + 1)
                fuzz::fallo("the field number does not follow the fields taken");
            // The copy keeps the field as it was before subfields and list items are taken from
            // the same buffer, for the last valida_texto.
            std::string copia = f;
            char* q = f;
            int k = 0;
            while (char* s = campo(q, '\\')) {
                char* r = s;
                // List items are only taken, never checked.
                while (char* l = campo(r, ';'))
                    (void)l;
                std::string t = s;
                // The check rotates with field and subfield. Field 1, subfield 0 gives 1 (a date);
                // field 1, subfield 1 gives 2 (a number), with k already 2, so the flag is false.
                switch ((n + k++) % 4) {
                case 0:
                    (void)valida_codigo(t.data(), (n & 1) != 0);
                    break;
                case 1:
                    (void)valida_fecha(t.data());
                    break;
                case 2:
                    (void)valida_numero(t.data(), (k & 1) != 0);
                    break;
                default:
                    (void)valida_texto(t.data(), true);
                }
            }
            (void)valida_texto(copia.data(), false);
        }
        return (entregados & 3) == 0 ? BC3_NO_APLICADO : BC3_APLICADO;
    }
    int entregados = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // Only the first three pieces become files, named t0.bc3 to t2.bc3.
    const auto partes = fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "#BC3#");
    Clistex archivos;
    for (size_t i = 0; i < partes.size() && i < 3; ++i)
        archivos.agrega(
            fuzz::archivo(("t" + std::to_string(i) + ".bc3").c_str(), partes[i]).c_str());

    Clis log(1);
    // The log replaces salida_lista only for the reading and is put back right after.
    Clis* antes = salida_lista;
    salida_lista = &log;
    Clector_fuzz r;
    // A counter of -1 marks the kind as skipped; after the reading it must not have risen above
    // -1.
    r.pon_contador(BC3_W, -1); // a skipped kind
    const int estado = r.lee_registro(archivos);
    salida_lista = antes;
    if (estado != 0 && estado != -1)
        fuzz::fallo("the reading ended with a status no record operation gave");

    int leidos = 0, aplicados = 0;
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i) {
        if (i != BC3_W) {
            if (r.contador(i) < 0)
                fuzz::fallo("a counter went below zero");
            leidos += r.contador(i);
        } else if (r.contador(i) > -1)
            fuzz::fallo("the skipped kind was counted as read");
        aplicados += r.aplicados(i);
    }
    // The read count must match only when the status is 0. The applied total is checked for both
    // statuses.
    if (estado == 0 && leidos != r.entregados)
        fuzz::fallo("records read and records handed over differ");
    if (aplicados != r.entregados - r.entregados / 4)
        fuzz::fallo("records applied do not match the answers given");

    // The length comes from numero(), so zero bytes in the log are checked too.
    const std::string t(log.texto(), static_cast<size_t>(log.numero()));
    for (size_t i = 0; i < t.size();) {
        size_t j = t.find("\r\n", i);
        if (j == std::string::npos)
            fuzz::fallo("a log line without CR LF");
        if (t.compare(i, 7, "ERROR: ") != 0 && t.compare(i, 7, "AVISO: ") != 0)
            fuzz::fallo("a log line that is neither ERROR nor AVISO");
        // No CR or LF may appear before the line's closing CR LF.
        if (std::memchr(t.data() + i, '\n', j - i) || std::memchr(t.data() + i, '\r', j - i))
            fuzz::fallo("a log line broken in two");
        i = j + 2;
    }
    return 0;
}
