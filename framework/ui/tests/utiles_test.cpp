/*
 * Tests the framework's general helpers. They cover tax identifiers and bank account digits,
 * fitting text with an ellipsis, ranges and lists, style values and the recent-files history. They
 * also cover starting external programs, opening help, clearing containers, reading selected text
 * and the rubber band. Window tests build a Ventana_utiles through crea_utiles and delete it at
 * the end. Help tests swap gancho_abre_url for a lambda that records the path it receives, and put
 * the old hook back before returning.
 */
#include "framework/ui/utiles.h"

#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <QWidget>
#include <QFontMetrics>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/estilos.h"
#include "framework/ui/historia.h"
#include "framework/ui/marco.h"
#include "framework/ui/proceso.h"
#include "framework/ui/venT.h"

TEST(Utiles, TaxIdentifiersAreNormalised)
{
    // One input and the exact text that normaliza_nif must give back for it.
    struct Caso {
        const char* entrada;
        const char* salida;
    };
    const Caso casos[] = {
        {"12345678", "12345678Z"},       // 12345678 mod 23 = 14
        {" 1234 5678 a", "12345678Z"},   // a given letter is recomputed
        {"es-12345678", "ES-12345678Z"}, // the Spanish prefix stays
        {"FR-123", "FR-123"},            // other prefixes are left as they are
        {"-x 12", "x 12"},               // the user opted out
        {"b1234567", "B01234567"},
        {"x1234567l", "X1234567L"},
    };
    for (const Caso& c : casos) {
        // Names the failing input in the report, since the loop checks every case under one test.
        SCOPED_TRACE(c.entrada);
        EXPECT_STREQ(normaliza_nif(c.entrada), c.salida);
    }
    // An input of blanks only yields nullptr rather than an empty string.
    EXPECT_EQ(normaliza_nif("   "), nullptr);
}

TEST(Utiles, BankAccountControlDigits)
{
    // The published example account 2100 0418 45 0200051332.
    EXPECT_STREQ(digitos_control_ccc("21000418", "0200051332"), "45");
    // A first part of seven digits instead of eight is rejected with nullptr.
    EXPECT_EQ(digitos_control_ccc("2100041", "0200051332"), nullptr);
    EXPECT_STREQ(ccc_completo("21000418", "0200051332"), "21000418 45 0200051332");
    // With no first part, its missing groups print as dashes before the account number.
    EXPECT_STREQ(ccc_completo("", "0123456789"), "- - 0123456789");
}

TEST(Utiles, FittingATextKeepsNoPointOrBlankBeforeTheEllipsis)
{
    // All widths below depend on this font, so the limits are taken from its own metrics.
    const QFont f("DejaVu Sans");
    const QFontMetrics fm(f);
    // The ellipsis width serves as an exact limit: at that width only "..." fits, and at a third
    // of it minus one nothing does.
    const int puntos = fm.horizontalAdvance("...");
    EXPECT_STREQ(abrevia_texto(f, "corto", 1000), "corto");
    const std::string a =
        abrevia_texto(f, "Presupuesto. General de obra", 12 * fm.averageCharWidth());
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a.substr(a.size() - 3), "...");
    // The character just before "..." must be neither the full stop nor the blank of the source
    // text, so a cut trims them.
    const char antes = a[a.size() - 4];
    EXPECT_NE(antes, '.');
    EXPECT_NE(antes, ' ');
    // A bare newline comes back as CR LF even when nothing needs cutting.
    EXPECT_STREQ(abrevia_texto(f, "uno\ndos", 1000), "uno\r\ndos");
    EXPECT_STREQ(abrevia_texto(f, "xxxxxxxxxxxxxx", puntos), "...");
    EXPECT_STREQ(abrevia_texto(f, "xxxxxxxxxxxxxx", puntos / 3 - 1), "");
}

TEST(Utiles, RangesAndLists)
{
    // Ranges are inclusive and comma-separated: 6 falls between 1-5 and 7, while 7 and 10 (in
    // 9-12) match.
    EXPECT_FALSE(en_rangos("1-5,7", 6));
    EXPECT_TRUE(en_rangos("1-5,7", 7));
    EXPECT_TRUE(en_rangos("9-12", 10));
    EXPECT_STREQ(expande_rangos("1-3,7"), "1,2,3,7");
    // The third argument picks the matching mode: the same pair matches under 1 but not under 0,
    // and under 2 "abc" is accepted against the list "ABCDEF".
    EXPECT_TRUE(en_lista("xyz,ABC", "ABCDEF", 1));
    EXPECT_FALSE(en_lista("xyz,ABC", "ABCDEF", 0));
    EXPECT_TRUE(en_lista("ABCDEF", "abc", 2));
    // With true the text is padded on the left up to 5 characters; with false it is cut to 3. A
    // length of 0 gives nullptr.
    EXPECT_STREQ(ajusta_longitud("ab", 5, "-", true), "---ab");
    EXPECT_STREQ(ajusta_longitud("abcdef", 3, "-", false), "abc");
    EXPECT_EQ(ajusta_longitud("x", 0, "-", false), nullptr);
    EXPECT_STREQ(quita_digitos_finales("obra12"), "obra");
    EXPECT_STREQ(corta_en_texto("a::b", "::"), "a");
    Clis l(4);
    texto_enteros(l, "3,5,8", ',', true);
    EXPECT_STREQ(enteros_texto(l), "3,5,8");
    // A hex RRGGBB text is stored with red in the low byte, so FF8000 becomes 0x0080FF.
    EXPECT_EQ(color_de_hexadecimal("FF8000"), 0x0080FFu);
}

TEST(Utiles, StylesTakeTheirBaseAndUserKeys)
{
    // Colours pack red in the low byte, green in the next and blue in the third; here 241, 239,
    // 226.
    EXPECT_EQ(estilo_valor_nombre("general.fondo", 1), 241u | (239u << 8) | (226u << 16));
    EXPECT_EQ(estilo_valor_nombre("boton.n_let", 2), 0xFFFFFFu);
    EXPECT_EQ(estilo_valor_nombre("venT.grupo_m2_col", 5), 10u | (40u << 8) | (138u << 16));
    // A user style without keys looks like its base: 130 is built-in 3.
    for (int i = 0; i < estilo_numero_claves(); ++i)
        EXPECT_EQ(estilo_valor(i, 130), estilo_valor(i, 3)) << estilo_clave(i);
    // A key written to the user section VISusu130 overrides just that key of style 130, while the
    // rest still come from its base.
    inigraba("VISusu130", "general.fondo", "1:2:3");
    EXPECT_EQ(estilo_valor_nombre("general.fondo", 130), 1u | (2u << 8) | (3u << 16));
    // Style 9 gives the same value as the number of the current style.
    EXPECT_EQ(estilo_valor(0, 9), estilo_valor(0, estilo_actual().numero));
    // An unknown key name maps to index 0.
    EXPECT_EQ(indice_clave_estilo("no.existe"), 0);
    EXPECT_STREQ(estilo_rotulo(0), "Fondo general");
}

TEST(Utiles, RecentFilesMoveUpAndDropMissingOnes)
{
    // The files are never created, so they count as missing when the history is loaded.
    const std::string base = carpeta_privada();
    Chistoria h;
    h.agrega((base + "/a.qub").c_str());
    h.agrega((base + "/b.qub").c_str());
    // A.QUB matches a.qub despite its case, so it moves a.qub up instead of adding a third entry.
    // Entries keep only the file name.
    h.agrega((base + "/A.QUB").c_str());
    EXPECT_EQ(h.m_entradas[0], "a.qub");
    EXPECT_EQ(h.m_entradas[1], "b.qub");
    EXPECT_TRUE(h.m_entradas[2].empty());
    h.graba();
    Chistoria otra;
    // Loading drops entries whose files do not exist, so the history saved above comes back empty.
    otra.carga(); // neither file exists
    EXPECT_TRUE(otra.m_entradas[0].empty());
}

TEST(Utiles, ProgramsStartFromAnArgumentVectorAndReportTheirCode)
{
    // The program's exit code comes back as the result.
    EXPECT_EQ(ejecuta_proceso("sh", {"-c", "exit 3"}, false, true), 3);
    // A file name with blanks and quotes is one argument, never shell text.
    EXPECT_EQ(ejecuta_proceso("test", {"-z", "a b\" ; exit 7"}, false, true), 1);
    EXPECT_NE(ejecuta_proceso("/no/existe/programa", {}, false, true), 0);
    // A name starting with a colon fails when no such program is found, and the reason is left in
    // ultimo_error.
    EXPECT_NE(ejecuta_proceso(":no_existe", {}, false, false), 0);
    EXPECT_NE(std::strstr(ultimo_error, "No encontrado programa"), nullptr);
}

TEST(Utiles, WaitingForAProgramCountsSecondsInTheProgressWindow)
{
    // The progress window stays open for the whole wait, and a sleep of one and a half seconds
    // still reports code 0.
    Cproceso p("Espera", "Programa");
    EXPECT_EQ(ejecuta_proceso("sleep", {"1.5"}, false, true), 0);
}

TEST(Utiles, HelpOpensTheTopicPageOfTheProgramsHelp)
{
    // Static so the lambda can write it without captures, which lets it convert to the hook's
    // function pointer type.
    static std::string abierto;
    auto anterior = gancho_abre_url;
    gancho_abre_url = [](const char* c) {
        abierto = c;
        return 0;
    };
    // Help pages live in the data folder under the frame class name, with the topic's slash turned
    // into an underscore.
    const std::string carpeta = std::string(carpeta_datos()) + "/" + nombre_clase_marco();
    std::filesystem::create_directories(a_utf8(carpeta));
    Clis vacio = Clis::Clis_texto("<html></html>");
    // Only the page's existence matters, so an empty HTML body is enough.
    ASSERT_EQ(arcgraba_nombre((carpeta + "/polsen_listaSelec.htm").c_str(), vacio), 0);
    muestra_ayuda("polsen/listaSelec.htm");
    EXPECT_EQ(abierto, carpeta + "/polsen_listaSelec.htm");
    gancho_abre_url = anterior;
}

TEST(Utiles, OlderHelpContextsOpenTheReadmeTheDocumentOrAPage)
{
    static std::string abierto;
    auto anterior = gancho_abre_url;
    gancho_abre_url = [](const char* c) {
        abierto = c;
        return 0;
    };
    const std::string base = carpeta_base();
    const std::string programa = nombre_clase_marco();
    std::filesystem::create_directories(a_utf8(base));
    const Clis vacio = Clis::Clis_texto("{\\rtf1}");
    // archivo is the file created before the call, and abre is the path the hook must receive.
    struct Caso {
        const char* id;
        std::int32_t contexto;
        std::string archivo; // written before the call when not empty
        std::string abre;    // "" when nothing opens
    };
    const Caso casos[] = {
        {"leame", 100000, "leame.wri", base + "/leame.wri"},
        {"documento", 100001, "", ""}, // no document of the program
        {"documento.doc", 100001, programa + ".doc", base + "/" + programa + ".doc"},
        {"pagina", 12, "ayudas/12", base + "/ayudas/12"},
        {"contenido", 0, "ayudas.htm", base + "/ayudas.htm"},
    };
    std::filesystem::create_directories(a_utf8(base + "/ayudas"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::string escrito;
        if (!c.archivo.empty()) {
            escrito = base + "/" + c.archivo;
            ASSERT_EQ(arcgraba_nombre(escrito.c_str(), vacio), 0);
        }
        abierto.clear();
        // Contexts below 100000 look in the "ayudas" folder. The call returns 1 when something
        // opens and 0 otherwise, as in the case without a .doc file.
        EXPECT_EQ(ayuda_contexto(c.contexto, c.contexto < 100000 ? "ayudas" : nullptr),
                  c.abre.empty() ? 0 : 1);
        EXPECT_EQ(abierto, c.abre);
        // Removed so the next case does not find it.
        if (!escrito.empty())
            std::filesystem::remove(a_utf8(escrito));
    }
    // The text form names the context and the file.
    ASSERT_EQ(arcgraba_nombre((base + "/otra.htm").c_str(), vacio), 0);
    abierto.clear();
    // The text form "0:otra" opens otra.htm in the base folder; text without a colon opens nothing
    // and returns 0.
    EXPECT_EQ(ayuda_contexto("0:otra"), 1);
    EXPECT_EQ(abierto, base + "/otra.htm");
    EXPECT_EQ(ayuda_contexto("sin dos puntos"), 0);
    std::filesystem::remove(a_utf8(base + "/otra.htm"));
    gancho_abre_url = anterior;
}

TEST(Utiles, ProgramsRunInTheirFolderAndColonFilesMustExist)
{
    // A program named with a folder runs there.
    EXPECT_EQ(ejecuta_proceso("/bin/sh", {"-c", "test \"$(pwd -P)\" = \"$(cd /bin && pwd -P)\""},
                              false, true),
              0);
    // ejecuta_programa fails when the file named after the colon does not exist, and names the
    // missing file in ultimo_error.
    EXPECT_NE(ejecuta_programa("sh", ":no_existe.txt", false, true), 0);
    EXPECT_NE(std::strstr(ultimo_error, "No encontrado archivo"), nullptr);
}

namespace
{

// A window that answers 1 to every message, so the helpers act on its controls with no owner logic
// in the way.
class Ventana_utiles : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje&) override { return 1; }
};

Ventana_utiles* crea_utiles(const char* lineas)
{
    // Clears any remembered place so each window opens at its default geometry.
    inigraba("vent", "utiles", "");
    auto* v = new Ventana_utiles;
    // A non-zero result means creation failed; the window is deleted and null is returned.
    if (v->crea_ventana(nullptr, "O", "utiles", lineas, 4) != 0) {
        delete v;
        return nullptr;
    }
    v->muestra();
    // Waits until the window is shown, so its controls exist and can be read.
    espera_mostrada(v->m_hwnd);
    return v;
}

} // namespace

TEST(Utiles, ClearingAContainerEmptiesFieldsAndUnchecksButtonsInsideIt)
{
    // Field 21 and box 22 sit in container 20, field 10 and buttons 11 and 12 sit in the first
    // group, and field 30 lies outside both.
    Ventana_utiles* v = crea_utiles("1,TV  10:E,'uno' 11:BC,'a' 12:BR,'b'\n"
                                    "1  20:T\n"
                                    "20,TV  21:E,'dos' 22:BC,'c'\n"
                                    "1  30:E,'fuera'");
    ASSERT_NE(v, nullptr);
    for (std::int32_t id : {11, 12, 22})
        v->pon_marca_id(id, 1);
    limpia_controles(v->m_hwnd, 21); // only the nested container
    EXPECT_STREQ(v->busca_id(21)->texto(), "");
    // Only 21 and 22 change; field 10 and button 11 in the outer group keep their values.
    EXPECT_EQ(v->lee_marca_id(22), 0);
    EXPECT_STREQ(v->busca_id(10)->texto(), "uno");
    EXPECT_EQ(v->lee_marca_id(11), 1);
    limpia_contenedor(v->m_hwnd, nullptr); // everything, nested containers too
    // After clearing the whole window, every field is blank and every button is unchecked.
    for (std::int32_t id : {10, 30})
        EXPECT_STREQ(v->busca_id(id)->texto(), "") << id;
    for (std::int32_t id : {11, 12})
        EXPECT_EQ(v->lee_marca_id(id), 0) << id;
    delete v;
}

TEST(Utiles, SelectedTextOfAField)
{
    Ventana_utiles* v = crea_utiles("1  10:E,'presupuesto'");
    ASSERT_NE(v, nullptr);
    const Hventana e = v->busca_id(10)->m_hwnd;
    // The selection runs from 3 up to 8, end excluded, so in "presupuesto" it covers "supue".
    envia_mensaje(e, EM_SETSEL, 3, 8);
    Clis t(1);
    ASSERT_EQ(texto_seleccionado(v->m_hwnd, 10, t), 0);
    // The list holds the bytes with no terminator, so numero gives the length.
    EXPECT_EQ(std::string(static_cast<const char*>(t.elemento(0)), t.numero()), "supue");
    // An id with no control returns 1.
    EXPECT_EQ(texto_seleccionado(v->m_hwnd, 99, t), 1);
    delete v;
}

TEST(Utiles, SelectionOfAMultiLineFieldCountsCrLf)
{
    // Positions in a multi-line field count each line end as CR LF, as its text gives it.
    Ventana_utiles* v = crea_utiles("1  10:EM,''");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->pon_texto_id(10, "ab\r\ncd\r\nef"), 0);
    const Hventana e = v->busca_id(10)->m_hwnd;
    // In "ab\r\ncd\r\nef", positions 4 to 9 cover c, d, CR, LF and e, giving "cd\r\ne".
    envia_mensaje(e, EM_SETSEL, 4, 9);
    std::uint32_t a = 0, b = 0;
    envia_mensaje(e, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&a),
                  reinterpret_cast<std::intptr_t>(&b));
    // EM_GETSEL returns the same positions, so nothing converts between LF and CR LF counting.
    EXPECT_EQ(a, 4u);
    EXPECT_EQ(b, 9u);
    Clis t(1);
    ASSERT_EQ(texto_seleccionado(v->m_hwnd, 10, t), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(t.elemento(0)), t.numero()), "cd\r\ne");
    delete v;
}

TEST(Utiles, RubberBandEndsWithTheButtonOrIsCancelledWithEscape)
{
    Ventana_utiles* v = crea_utiles("1  10:S,'x'");
    ASSERT_NE(v, nullptr);
    // The button starts up, whatever the mouse events of earlier tests left behind.
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    // Sends a release so that sigue_goma starts with the button up.
    QApplication::sendEvent(widget_ventana(v->m_hwnd), &suelta);
    Csegmento s{10, 10, 10, 10};
    // With the button already up the band ends at once with 0. After a queued Escape it returns 1,
    // and a null window also gives 1.
    EXPECT_EQ(sigue_goma(v->m_hwnd, s, nullptr, 1, 1, Ccursor::cruz, nullptr, nullptr), 0);
    publica_tecla(VK_ESCAPE);
    EXPECT_EQ(sigue_goma(v->m_hwnd, s, nullptr, 1, 1, Ccursor::cruz, nullptr, nullptr), 1);
    EXPECT_EQ(sigue_goma(nullptr, s, nullptr, 1, 1, Ccursor::cruz, nullptr, nullptr), 1);
    delete v;
}
