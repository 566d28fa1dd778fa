// File lists dropped from other programs (text/uri-list): the list a window's drop handler
// gets. Broken properties: a piece of the list that is not a whole absolute path (a name
// holding the list's separator would be read as two files), more files than were dropped.
#include <QByteArray>
#include <QMimeData>
#include <QUrl>
#include <cstdint>
#include <string>

#include "framework/ui/arrastre_escritorio.h"
#include "fuzz/apoyo.h"

namespace
{

struct Cdestino : Carrastre_escritorio {
    std::vector<std::string> formatos() override { return {FORMATO_ARCHIVOS, FORMATO_TEXTO}; }
    void recibe(const std::string& lista, const std::string&, unsigned, int, int, int) override
    {
        recibido = lista;
    }
    std::string recibido;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    QMimeData m;
    m.setData(FORMATO_ARCHIVOS,
              QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tam)));
    Cdestino d;
    (void)d.suelta(m, 0, 0, 0, DROPEFFECT_COPY);
    size_t piezas = 0;
    for (size_t ini = 0; ini < d.recibido.size();) {
        const size_t fin = d.recibido.find('|', ini);
        if (fin == std::string::npos)
            fuzz::fallo("a list not ended by its separator");
        if (d.recibido[ini] != '/')
            fuzz::fallo("a piece of the list that is not an absolute path");
        ++piezas;
        ini = fin + 1;
    }
    if (piezas > static_cast<size_t>(m.urls().size()))
        fuzz::fallo("more files than were dropped");
    return 0;
}
