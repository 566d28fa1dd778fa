/*
 * Gives scripts one file to write and one to read, each held by its own object. crea, hoja,
 * escribe, ancho and cierra drive the writer, while abre, hoja, hojnum, hojnom, filnum, colnum and
 * lee query the reader. Calls that do work answer integer 0 on success or -1 after recording an
 * error message, so scripts test the result instead of failing. Wrong argument counts or types are
 * refused with DISP_E_BADPARAMCOUNT. Writing needs a writer that was created and is still open,
 * and the reader exists only after an abre that succeeded.
 */
#include "app/shell/guiones/doclib.h"

#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/libro.h"

namespace
{

// The enumerators are numbered from 0 in order, and MIEMBROS_LIB pairs each one with its script
// name.
enum : int32_t {
    ID_LIB_CREA,
    ID_LIB_HOJA,
    ID_LIB_ESCRIBE,
    ID_LIB_ANCHO,
    ID_LIB_CIERRA,
    ID_LIB_ABRE,
    ID_LIB_HOJNUM,
    ID_LIB_HOJNOM,
    ID_LIB_FILNUM,
    ID_LIB_COLNUM,
    ID_LIB_LEE,
};
constexpr Cbas::Miembro MIEMBROS_LIB[] = {
    {"crea", ID_LIB_CREA},     {"hoja", ID_LIB_HOJA},     {"escribe", ID_LIB_ESCRIBE},
    {"ancho", ID_LIB_ANCHO},   {"cierra", ID_LIB_CIERRA}, {"abre", ID_LIB_ABRE},
    {"hojnum", ID_LIB_HOJNUM}, {"hojnom", ID_LIB_HOJNOM}, {"filnum", ID_LIB_FILNUM},
    {"colnum", ID_LIB_COLNUM}, {"lee", ID_LIB_LEE},
};

bool texto_lib(const Parametros& p, size_t i)
{
    return i < p.numero() && p.arg(i).tipo() == VT_BSTR;
}
bool numero_lib(const Parametros& p, size_t i)
{
    return i < p.numero() && (p.arg(i).tipo() == VT_I4 || p.arg(i).tipo() == VT_R8);
}
// Callers check numero_lib first, so any value that is not VT_R8 is read as VT_I4.
double real_lib(const Variant& v)
{
    return v.tipo() == VT_R8 ? v.r8() : v.i4();
}
// A real is truncated toward zero, so 2.9 gives row or column 2 and -0.5 gives 0.
int32_t entero_lib(const Variant& v)
{
    return v.tipo() == VT_I4 ? v.i4() : static_cast<int32_t>(v.r8());
}

} // namespace

void registra_miembros_doclib()
{
    Cbas::registra_miembros(MIEMBROS_LIB);
}

docLIB::docLIB(Cscript* dueno) : Cbas("docLIB", dueno) {}

docLIB::~docLIB() = default;

int32_t docLIB::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_LIB, nombre, id);
}

std::span<const Cbas::Miembro> docLIB::miembros() const
{
    return MIEMBROS_LIB;
}

int32_t docLIB::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    auto devuelve = [&](int32_t v) {
        if (r)
            r->pon_i4(v);
        return S_OK;
    };
    // Any nonzero code becomes -1 for the script; the message stays where error_pon or
    // error_mensaje recorded it.
    auto estado = [&](int e) { return devuelve(e == 0 ? 0 : -1); };
    auto sin_escritura = [&] { return estado(error_pon(LEN("No hay libro abierto"))); };
    auto sin_lectura = [&] { return estado(error_pon(LEN("No hay libro leído"))); };
    switch (id) {
    case ID_LIB_CREA:
        if (n != 1 || !texto_lib(p, 0))
            return DISP_E_BADPARAMCOUNT;
        // A new writer replaces any earlier one, which the unique_ptr releases.
        m_escritura = std::make_unique<Clibro_escritura>();
        return estado(m_escritura->crea(p.arg(0).texto().c_str()));
    case ID_LIB_HOJA:
        if (n != 1 || !(texto_lib(p, 0) || numero_lib(p, 0)))
            return DISP_E_BADPARAMCOUNT;
        // While a writer is open, hoja passes a sheet name to it and refuses a number; otherwise
        // it selects a sheet of the reader.
        if (m_escritura && m_escritura->abierto()) {
            if (!texto_lib(p, 0))
                return DISP_E_BADPARAMCOUNT;
            return estado(m_escritura->hoja(p.arg(0).texto().c_str()));
        }
        if (!m_lectura)
            return sin_lectura();
        // Names compare exactly with ==, so case matters, and the first matching sheet wins.
        if (texto_lib(p, 0)) {
            const std::string nombre = p.arg(0).texto();
            for (size_t i = 0; i < m_lectura->hojas().size(); ++i)
                if (m_lectura->hojas()[i] == nombre) {
                    m_hoja = static_cast<int>(i);
                    return estado(m_lectura->elige(m_hoja));
                }
            return estado(error_mensaje("%s (%s)", LEN("Hoja inexistente"), nombre.c_str()));
        }
        // The number is stored before elige checks it, so m_hoja holds it even when the selection
        // fails.
        m_hoja = entero_lib(p.arg(0));
        return estado(m_lectura->elige(m_hoja));
    case ID_LIB_ESCRIBE: {
        if (n < 3 || n > 4 || !numero_lib(p, 0) || !numero_lib(p, 1) ||
            (n == 4 && !numero_lib(p, 3)))
            return DISP_E_BADPARAMCOUNT;
        if (!m_escritura || !m_escritura->abierto())
            return sin_escritura();
        const auto estilo = static_cast<Cestilo_libro>(n == 4 ? entero_lib(p.arg(3)) : 0);
        const int32_t f = entero_lib(p.arg(0)), c = entero_lib(p.arg(1));
        const Variant& v = p.arg(2);
        // Integers and reals are written as numbers. A text is written as given, and other types
        // use Cdato's formatted text, falling back to the variant's own text when that is null.
        if (v.tipo() == VT_I4 || v.tipo() == VT_R8)
            return estado(m_escritura->numero(f, c, real_lib(v), estilo));
        const Cdato d = Cdato::Cdato_variant(v);
        const char* t = v.tipo() == VT_BSTR ? nullptr : d.texto_formato(false, true, true);
        return estado(m_escritura->texto(f, c, t ? t : v.texto().c_str(), estilo));
    }
    case ID_LIB_ANCHO:
        if (n != 2 || !numero_lib(p, 0) || !numero_lib(p, 1))
            return DISP_E_BADPARAMCOUNT;
        if (!m_escritura || !m_escritura->abierto())
            return sin_escritura();
        return estado(m_escritura->ancho(entero_lib(p.arg(0)), real_lib(p.arg(1))));
    case ID_LIB_CIERRA:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (!m_escritura || !m_escritura->abierto())
            return sin_escritura();
        return estado(m_escritura->cierra());
    case ID_LIB_ABRE: {
        if (n != 1 || !texto_lib(p, 0))
            return DISP_E_BADPARAMCOUNT;
        m_lectura = std::make_unique<Clibro_lectura>();
        // The selection is cleared before opening. On success sheet 0 is chosen, and any failure
        // drops the reader so that later calls see none.
        m_hoja = -1;
        int e = m_lectura->abre(p.arg(0).texto().c_str());
        if (e == 0) {
            m_hoja = 0;
            e = m_lectura->elige(0);
        }
        if (e != 0)
            m_lectura.reset();
        return estado(e);
    }
    case ID_LIB_HOJNUM:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        // Without a reader these queries answer 0 or empty text rather than an error.
        return devuelve(m_lectura ? static_cast<int32_t>(m_lectura->hojas().size()) : 0);
    case ID_LIB_HOJNOM: {
        if (n != 1 || !numero_lib(p, 0))
            return DISP_E_BADPARAMCOUNT;
        const int32_t i = entero_lib(p.arg(0));
        if (r)
            r->pon_texto(m_lectura && i >= 0 && i < static_cast<int32_t>(m_lectura->hojas().size())
                             ? m_lectura->hojas()[static_cast<size_t>(i)]
                             : std::string());
        return S_OK;
    }
    case ID_LIB_FILNUM:
    case ID_LIB_COLNUM:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        return devuelve(!m_lectura            ? 0
                        : id == ID_LIB_FILNUM ? m_lectura->filas()
                                              : m_lectura->columnas());
    case ID_LIB_LEE: {
        if (n != 2 || !numero_lib(p, 0) || !numero_lib(p, 1))
            return DISP_E_BADPARAMCOUNT;
        const Ccelda_libro* c =
            m_lectura ? m_lectura->celda(entero_lib(p.arg(0)), entero_lib(p.arg(1))) : nullptr;
        if (r) {
            // A missing cell reads as empty text, a numeric cell as a real, and any other cell as
            // its text.
            if (c && c->numero)
                r->pon_r8(c->valor);
            else
                r->pon_texto(c ? c->texto : std::string());
        }
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
