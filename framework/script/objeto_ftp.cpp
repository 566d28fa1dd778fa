/*
 * An FTP session object for scripts. A member name becomes an id through MIEMBROS_FTP, and invoca
 * checks the arguments for that id and hands them to the Cinternet session the object owns. Most
 * members give the session's integer code back as the script value with S_OK, so a failed transfer
 * reaches the script as a number rather than as an error. A wrong argument count or type gives
 * DISP_E_BADPARAMCOUNT.
 */
#include "framework/core/mem.h"
#include "framework/script/objetos.h"
#include "framework/sys/internet.h"

namespace
{
// The ids are the case labels of invoca: 0 and 1 act on the session, 10 to 13 on files, 20 to 23
// on folders.
constexpr Cbas::Miembro MIEMBROS_FTP[] = {
    {"open", 0}, {"close", 1}, {"get", 10}, {"put", 11}, {"del", 12}, {"ren", 13},
    {"cd", 20},  {"md", 21},   {"rd", 22},  {"ls", 23},
};

// Also false when the argument is missing, so a caller can test a position past the end.
bool texto(const Parametros& p, size_t i)
{
    return i < p.numero() && p.arg(i).tipo() == VT_BSTR;
}
} // namespace

basFTP::basFTP(Cscript* dueno) : Cbas("basFTP", dueno), m_red(std::make_unique<Cinternet>()) {}

// Defined here rather than in objetos.h because that header only declares Cinternet, and the
// unique_ptr needs the complete type where it is destroyed.
basFTP::~basFTP() = default;

int32_t basFTP::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_FTP, nombre, id);
}

std::span<const Cbas::Miembro> basFTP::miembros() const
{
    return MIEMBROS_FTP;
}

int32_t basFTP::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    size_t n = p.numero();
    auto s = [&](size_t i) { return p.arg(i).texto(); };
    // Writes the code only when the caller asked for a result, and always reports S_OK.
    auto devuelve = [&](int32_t v) {
        if (r)
            r->pon_i4(v);
        return S_OK;
    };
    switch (id) {
    case 0: {
        if (n != 3)
            return DISP_E_BADPARAMCOUNT;
        // A null user or password goes as "anonymous"; other values must be texts.
        for (size_t i = 0; i < 3; ++i)
            if (!texto(p, i) && !(i > 0 && p.arg(i).tipo() == VT_NULL))
                return DISP_E_BADPARAMCOUNT;
        // A null user or password is passed to ftp_abre as nullptr, not as an empty text.
        std::string u = texto(p, 1) ? s(1) : "", c = texto(p, 2) ? s(2) : "";
        return devuelve(m_red->ftp_abre(s(0).c_str(), texto(p, 1) ? u.c_str() : nullptr,
                                        texto(p, 2) ? c.c_str() : nullptr));
    }
    case 1:
        m_red->cierra();
        return devuelve(0);
    case 10:
        if (n == 1 && texto(p, 0)) {
            std::string datos;
            // Only this one-argument form returns the file's content as the value; on a failure
            // the script gets the error code instead.
            if (int e = m_red->ftp_lee(s(0).c_str(), datos))
                return devuelve(e);
            // Bytes up to the first zero, as a text.
            datos.resize(std::strlen(datos.c_str()));
            if (r)
                r->pon_texto(datos);
            return S_OK;
        }
        if (n == 2 && texto(p, 0) && texto(p, 1))
            return devuelve(m_red->ftp_lee_archivo(s(0).c_str(), s(1).c_str()));
        return DISP_E_BADPARAMCOUNT;
    case 11: {
        if ((n != 2 && n != 3) || !texto(p, 0) || !texto(p, 1))
            return DISP_E_BADPARAMCOUNT;
        // The third argument counts through its integer value. With a nonzero flag, the first text
        // itself goes as a whole string to ftp_graba. Otherwise both texts go to ftp_graba_archivo
        // as names.
        bool de_texto = n == 3 && Cdato::Cdato_variant(p.arg(2)).entero() != 0;
        if (de_texto)
            return devuelve(m_red->ftp_graba(s(0), s(1).c_str()));
        return devuelve(m_red->ftp_graba_archivo(s(0).c_str(), s(1).c_str()));
    }
    case 12:
    case 21:
    case 22:
        if (n != 1 || !texto(p, 0))
            return DISP_E_BADPARAMCOUNT;
        return devuelve(id == 12   ? m_red->ftp_elimina(s(0).c_str())
                        : id == 21 ? m_red->ftp_crea_carpeta(s(0).c_str())
                                   : m_red->ftp_elimina_carpeta(s(0).c_str()));
    case 13:
        if (n != 2 || !texto(p, 0) || !texto(p, 1))
            return DISP_E_BADPARAMCOUNT;
        return devuelve(m_red->ftp_renombra(s(0).c_str(), s(1).c_str()));
    case 20:
        // With no argument, cd only reports the current folder and changes nothing.
        if (n == 0) {
            if (r)
                r->pon_texto(m_red->ftp_carpeta_actual());
            return S_OK;
        }
        if (n != 1 || !texto(p, 0))
            return DISP_E_BADPARAMCOUNT;
        return devuelve(m_red->ftp_cd(s(0).c_str()));
    case 23: {
        if (n < 1 || n > 2 || !texto(p, 0) || (n == 2 && p.arg(1).tipo() != VT_I4))
            return DISP_E_BADPARAMCOUNT;
        std::vector<Centrada_ftp> entradas;
        // The optional integer goes straight through to ftp_lista, and is 0 when absent.
        if (int e = m_red->ftp_lista(s(0).c_str(), n == 2 ? p.arg(1).i4() : 0, entradas))
            return devuelve(e);
        // [name, folder flag, size, date, time] per entry, built as values.
        Arreglo lista(VT_VARIANT, entradas.size());
        for (size_t i = 0; i < entradas.size(); ++i) {
            const Centrada_ftp& e = entradas[i];
            // Folders get size 0. A file size keeps only its low 32 bits, read as a signed
            // integer.
            Arreglo fila(VT_VARIANT, 5);
            (void) fila.pon(0, Variant::de_texto(e.nombre));
            (void) fila.pon(1, Variant::de_i4(e.carpeta ? 1 : 0));
            (void) fila.pon(2, Variant::de_i4(e.carpeta ? 0 : static_cast<int32_t>(static_cast<uint32_t>(e.tamano))));
            (void) fila.pon(3, Variant::de_i4(e.fecha));
            (void) fila.pon(4, Variant::de_i4(e.hora));
            Variant v;
            v.pon_arreglo(std::move(fila));
            (void) lista.pon(static_cast<int32_t>(i), v);
        }
        if (r)
            r->pon_arreglo(std::move(lista));
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
