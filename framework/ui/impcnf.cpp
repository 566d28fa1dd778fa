/*
 * Builds a print-configuration window from a text layout. It fills the lists of saved ".cni"
 * configurations and installed printers, and shows fonts, margins, the printer's minimum margins
 * and the page size, all read by opening the printer for information. Cconfiguracion_impresion
 * owns a Cdibimp holding the configuration being edited. Each command in mensaje changes that
 * object, writes it with graba and refreshes the shown values. m_llenando makes the window ignore
 * list commands raised while the lists are filled in code. abre_configuracion_impresion brings an
 * existing window forward, or else creates one: modeless when given a titular pointer, modal
 * otherwise.
 */
#include "framework/ui/impcnf.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/graphics/dibimp.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Fonts use ID_LETRA + i for their button. Margin edits use ID_MARGEN + 10 * i and their labels +
// 1, with the binding margin at 440.
constexpr std::int32_t ID_CONFIGURACIONES = 100, ID_GRABA_COMO = 101, ID_IMPRESORAS = 200,
                       ID_OPCIONES = 201, ID_LETRA = 300, ID_MARGEN = 400, ID_PAGINA = 500,
                       ID_CIERRA = 1000, ID_AYUDA = 1001;

// Distance in centimetres of `puntos` device units at `ppmm` pixels per millimetre; the
// distance itself on a device that reports no resolution.
double cm_de(double puntos, double ppmm)
{
    // ppmm times 10 is pixels per centimetre. 600 points at 11.81 ppmm gives 600 / 118.1, about
    // 5.08 cm.
    return 10 * ppmm < 0.00001 ? puntos : puntos / (10 * ppmm);
}

class Cconfiguracion_impresion : public Cventana
{
public:
    Cconfiguracion_impresion(Hventana* titular, const char* ayuda, const char* const letras[5],
                             const char* configuracion)
        : m_titular(titular), m_ayuda(ayuda ? ayuda : ""),
          m_imp(std::make_unique<Cdibimp>(configuracion))
    {
        // A null array or a null entry marks that font as absent, so lineas and refresca both skip
        // it.
        for (int i = 0; i < 5; ++i) {
            m_hay_letra[i] = letras && letras[i];
            m_letras[i] = m_hay_letra[i] ? letras[i] : "";
        }
    }
    ~Cconfiguracion_impresion() override
    {
        // The caller's handle is cleared only while it still names this window.
        if (m_titular && *m_titular == m_hwnd)
            *m_titular = nullptr;
    }

    std::string lineas() const
    {
        std::vector<std::string> l;
        // The numbered controls 100, 200, 300+i, 400+10i, 440, 500 and 1000 are the ids that
        // mensaje and refresca address.
        l.push_back(formatea("1,:TVb2m:3  Sj0l0c,'%s'  100:CLv1,,,:m  B,'%s...',,:m:.5m",
                             LEN("Configuración"), LEN("Graba configuración como")));
        l.push_back(formatea("1,:TVb2m:3  Sj0l0c,'%s'  200:CLv1,,,:m  B,'%s...',,:m:.5m",
                             LEN("Impresora"), LEN("Opciones de la impresora")));
        l.push_back("1  399:TVb2m:11");
        l.push_back(formatea("399  Sj0l0c,'%s'", LEN("Tipos de letra")));
        for (int i = 0; i < 5; ++i)
            if (m_hay_letra[i])
                l.push_back(formatea("399  %d:B,'%s',,:%s", ID_LETRA + i, m_letras[i].c_str(),
                                     i == 0 ? "m" : "0"));
        l.push_back("1  499:TVb2m:3");
        l.push_back(formatea("499  Sj0l0c,'%s'", LEN("Márgenes")));
        const char* const margenes[4] = {LEN("Margen superior"), LEN("Margen inferior"),
                                         LEN("Margen izquierdo"), LEN("Margen derecho")};
        // The four margins get edits 400 to 430 and the binding margin gets 440, so refresca's
        // five-margin loop covers all of them.
        for (int i = 0; i < 4; ++i)
            l.push_back(formatea("499,T,,,:%s  %d:E  Sj0,'%s (00.00cm)',-2:2m", i ? "0" : "m",
                                 ID_MARGEN + 10 * i, margenes[i]));
        l.push_back(formatea("499,T,,,:0  440:E  Sj0,'%s',-2:2m", LEN("Margen encuadernación")));
        l.push_back("499  500:Sl0,,,:m:.5m");
        l.push_back("1,T,,,:m  1000:PC  PA");
        std::string t;
        for (const std::string& x : l)
            t += x + "\n";
        return t;
    }

    /// The saved configurations; the current one chosen, else the first one loaded.
    void llena_configuraciones()
    {
        Clistex nombres;
        const char* patron = camino_informes("*", "cni");
        // A null pattern or a failed folder read leaves the list empty. When several names match,
        // the last one becomes current.
        if (!patron || dirlee(patron, nombres, 0, 0) != 0)
            nombres.libera();
        std::int32_t actual = -1;
        for (int i = 0; i < nombres.numero(); ++i)
            if (compara_texto(nombres.texto(i), m_imp->configuracion.c_str(), 3) == 0)
                actual = i;
        // With no match, the first file is loaded into m_imp so the shown row and the edited
        // configuration agree. A load error is reported, but row 0 stays selected.
        if (actual < 0 && nombres.numero() > 0) {
            actual = 0;
            if (m_imp->lee_configuracion(nombres.texto(0)) == CNI_ERROR)
                ::dialogo_error(m_hwnd, nullptr);
        }
        // Filling the list raises command ID_CONFIGURACIONES, which mensaje drops while this flag
        // is set.
        m_llenando = true;
        lista_pon_textos(ID_CONFIGURACIONES, nombres, actual);
        m_llenando = false;
    }

    /// The installed printers; the configuration's chosen, else the default one.
    void llena_impresoras()
    {
        Clistex nombres;
        lista_impresoras(nombres);
        std::int32_t actual = -1;
        for (int i = 0; i < nombres.numero(); ++i)
            if (compara_texto(nombres.texto(i), m_imp->nombre_impresora.c_str(), 3) == 0)
                actual = i;
        if (actual < 0 && nombres.numero() > 0) {
            // An unknown printer is replaced by the default one. busca_impresora gives a 1-based
            // position, so 0 leaves no row selected.
            m_imp->nombre_impresora = impresora_defecto();
            if (const int p = busca_impresora(m_imp->nombre_impresora.c_str(), &m_imp->modo, false))
                actual = p - 1;
        }
        m_llenando = true;
        lista_pon_textos(ID_IMPRESORAS, nombres, actual);
        m_llenando = false;
    }

    /// Fonts, margins, the printer's own margins and the page size. 0, or -1 after recording
    /// why the printer could not be measured.
    int refresca()
    {
        // On failure no text is updated and the caller reports the recorded error.
        if (m_imp->abre(DIBIMP_INFORMACION) != 0)
            return -1;
        const Cdibimp& d = *m_imp;
        for (int i = 0; i < 5; ++i)
            if (m_hay_letra[i])
                pon_texto_formato_id(ID_LETRA + i, "%s (%s)", m_letras[i].c_str(),
                                     d.fuentes[i].texto());
        for (int i = 0; i < 5; ++i)
            pon_texto_formato_id(ID_MARGEN + 10 * i, "%scm",
                                 real_texto_corto(redondea(d.margenes[i], 4)));
        // Each minimum is the gap between the page and its printable area. A top gap of 100 points
        // at 11.81 ppmm shows as 0.85 cm.
        const double minimos[4] = {
            cm_de(d.imprimible.sup - d.pagina.sup, d.ppmm_y),
            cm_de(d.pagina.inf - d.imprimible.inf, d.ppmm_y),
            cm_de(d.imprimible.izq - d.pagina.izq, d.ppmm_x),
            cm_de(d.pagina.der - d.imprimible.der, d.ppmm_x),
        };
        const char* const margenes[4] = {LEN("Margen superior"), LEN("Margen inferior"),
                                         LEN("Margen izquierdo"), LEN("Margen derecho")};
        for (int i = 0; i < 4; ++i)
            pon_texto_formato_id(ID_MARGEN + 10 * i + 1, "%s (%.2fcm)", margenes[i], minimos[i]);
        pon_texto_formato_id(ID_PAGINA, "%.2f x %.2f cm (%d x %d pun)",
                             cm_de(d.pagina.ancho(), d.ppmm_x), cm_de(d.pagina.alto(), d.ppmm_y),
                             d.pagina.ancho(), d.pagina.alto());
        // The printer is released after measuring, and each later use opens it again.
        m_imp->libera_impresora();
        return 0;
    }

    void refresca_o_avisa()
    {
        if (refresca() != 0)
            ::dialogo_error(m_hwnd, nullptr);
    }

    void graba()
    {
        if (m_imp->graba_configuracion(nullptr) != 0)
            ::dialogo_error(m_hwnd, nullptr);
    }

    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje != WM_ORDEN)
            return 1;
        // Ignores the list-change commands raised while llena_configuraciones or llena_impresoras
        // set the selection in code.
        if (m_llenando && (m.id == ID_CONFIGURACIONES || m.id == ID_IMPRESORAS))
            return 0;
        switch (m.id) {
        case ID_CONFIGURACIONES: {
            const char* t = lista_texto(ID_CONFIGURACIONES, lista_actual(ID_CONFIGURACIONES));
            const std::string nombre = t ? t : "";
            if (nombre.empty())
                return 0;
            const std::string anterior = m_imp->configuracion;
            if (m_imp->lee_configuracion(nombre.c_str()) == CNI_ERROR) {
                ::dialogo_error(m_hwnd, nullptr);
                // The one in use stays, so that no later change writes over the bad file.
                (void)m_imp->lee_configuracion(anterior.c_str());
                llena_configuraciones();
                return 0;
            }
            // The chosen configuration is remembered in the settings under "impresora"/"config".
            inigraba("impresora", "config", m_imp->configuracion.c_str());
            refresca_o_avisa();
            return 0;
        }
        case ID_GRABA_COMO:
            graba_como();
            return 0;
        case ID_IMPRESORAS: {
            const char* t = lista_texto(ID_IMPRESORAS, lista_actual(ID_IMPRESORAS));
            if (!t)
                return 0;
            m_imp->nombre_impresora = t;
            // Opening the printer only checks the chosen name. On failure the error is shown, but
            // the name is still saved.
            if (m_imp->abre(DIBIMP_INFORMACION) != 0)
                ::dialogo_error(m_hwnd, nullptr);
            m_imp->libera_impresora();
            graba();
            refresca_o_avisa();
            return 0;
        }
        case ID_OPCIONES: {
            // A negative result is reported. The configuration is saved and refreshed in either
            // case.
            if (propiedades_impresora(m_imp->nombre_impresora.c_str(), m_imp->modo, m_hwnd) < 0)
                ::dialogo_error(m_hwnd, nullptr);
            graba();
            refresca_o_avisa();
            return 0;
        }
        case ID_CIERRA:
            // The close is posted instead of performed inside the handler.
            publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
            return 0;
        case ID_AYUDA:
            muestra_ayuda(m_ayuda.c_str());
            return 0;
        default:
            break;
        }
        if (m.id >= ID_LETRA && m.id < ID_LETRA + 5) {
            cambia_letra(m.id - ID_LETRA);
            return 0;
        }
        // Only ids 400, 410, 420, 430 and 440 reach here, because the % 10 test excludes the
        // labels at 401 and up. The parsed length is shown again in refreshed form before saving.
        if (m.id >= ID_MARGEN && m.id <= ID_MARGEN + 40 && m.id % 10 == 0) {
            const char* t = texto_id(m.id);
            m_imp->margenes[(m.id - ID_MARGEN) / 10] = lee_longitud(t ? t : "");
            refresca_o_avisa();
            graba();
            return 0;
        }
        return 1;
    }

    void graba_como()
    {
        // The file dialog starts at the writable reports path of the current configuration's name,
        // or empty when there is none.
        char archivo[1024] = "";
        if (const char* c = camino_informes_escritura(m_imp->configuracion.c_str(), "cni"))
            std::snprintf(archivo, sizeof archivo, "%s", c);
        const std::string filtro = formatea("%s (*.cni)|*.cni|", LEN("Configuracion"));
        if (dialogo_grabar(m_hwnd, LEN("Graba configuración como"), filtro.c_str(), nullptr,
                           archivo, sizeof archivo, nullptr) == 0) {
            if (m_imp->graba_configuracion(archivo) != 0)
                ::dialogo_error(m_hwnd, nullptr);
            inigraba("impresora", "config", m_imp->configuracion.c_str());
            refresca_o_avisa();
        }
        // The list is refilled whether or not a file was saved, so a new file appears and is
        // matched against the current name.
        llena_configuraciones();
    }

    void cambia_letra(int i)
    {
        // The printer stays open while dialogo_letra runs and is released afterward, whether the
        // dialog is accepted or not.
        if (m_imp->abre(DIBIMP_INFORMACION) != 0) {
            ::dialogo_error(m_hwnd, nullptr);
            return;
        }
        Cdibfon& f = m_imp->fuentes[i];
        Cdescripcion_letra d;
        d.lf = f.lf;
        d.color = f.color;
        d.tamano = f.tamano;
        const std::string titulo = texto_id(ID_LETRA + i) ? texto_id(ID_LETRA + i) : "";
        const int r = dialogo_letra(m_hwnd, m_imp.get(), d, titulo.c_str(), m_ayuda.c_str(), false);
        m_imp->libera_impresora();
        if (r != 0)
            return;
        // Whatever the font holds is freed before its description changes.
        f.libera();
        f.lf = d.lf;
        f.color = d.color;
        f.tamano = d.tamano;
        graba();
        refresca_o_avisa();
    }

private:
    Hventana* m_titular;
    std::string m_ayuda;
    std::string m_letras[5];
    bool m_hay_letra[5] = {};
    bool m_llenando = false;
    std::unique_ptr<Cdibimp> m_imp;
};

} // namespace

int abre_configuracion_impresion(Hventana* titular, const char* titulo, const char* ayuda,
                                 const char* const letras[5], const char* configuracion)
{
    // A window that still exists is shown and focused, and no second one is created.
    if (titular && *titular && es_ventana(*titular)) {
        muestra_ventana_sis(*titular, true);
        pon_foco(*titular);
        return 0;
    }
    auto* v = new Cconfiguracion_impresion(titular, ayuda, letras, configuracion);
    const Hventana dueno = titular ? nullptr : ventana_propietaria(nullptr, false);
    // If creation fails the object is deleted and -1 returned.
    if (v->crea_ventana(dueno, titular ? "O" : "P", "impcnf", v->lineas().c_str(), 4) != 0) {
        delete v;
        return -1;
    }
    pon_texto_ventana_sis(v->m_hwnd, formatea("%s - %s", nombre_programa(), titulo ? titulo : ""));
    // Configurations are filled first because that step may load one, which sets the printer name
    // that llena_impresoras matches. Refreshing comes last.
    v->llena_configuraciones();
    v->llena_impresoras();
    v->refresca_o_avisa();
    const Hventana h = v->m_hwnd;
    // In modeless use the handle goes to the caller and the destructor clears it on close.
    if (titular) {
        *titular = h;
        v->muestra();
        return 0;
    }
    // resultado_modal is saved around the modal loop so that an enclosing modal's result survives.
    const std::int32_t guardado = resultado_modal;
    v->muestra();
    ejecuta_modal(h, true);
    resultado_modal = guardado;
    return 0;
}

int configura_impresion(Hventana* titular, const char* titulo, const char* ayuda,
                        const char* configuracion)
{
    const char* letra = LEN("Letra");
    std::string t[5];
    const char* letras[5];
    for (int i = 0; i < 5; ++i) {
        // Index 1 gets an asterisk, so the labels read "Letra0", "Letra1*", "Letra2" and so on.
        t[i] = formatea(i == 1 ? "%s%d*" : "%s%d", letra, i);
        letras[i] = t[i].c_str();
    }
    return abre_configuracion_impresion(titular, titulo, ayuda, letras, configuracion);
}
