// The script tools with windows on the offscreen platform: the calculator, the debugger
// panel of DEBUG, the debug output panel and the code editor. Each check grabs its window
// into the folder CUBREL_CAPTURAS names (when set) to be looked at.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "framework/ui/tests/apoyo.h"
#include "framework/ui/tests/principal.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/guion_ventanas.h"
#include "framework/script/herramientas.h"
#include "framework/sys/programa.h"
#include "framework/ui/editor.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Does nothing when CUBREL_CAPTURAS is unset.
void guarda(Hventana h, const char* nombre)
{
    if (const char* c = std::getenv("CUBREL_CAPTURAS"))
        captura(h).save(QString::fromStdString(std::string(c) + "/" + nombre));
}

// nullptr when the control behind h is not a Cventana.
Cventana* ventana(Hventana h)
{
    return dynamic_cast<Cventana*>(control_de(h));
}

// Hands a WM_ORDEN carrying id straight to the window's handler, as the tests' way of pressing
// control id.
void pulsa(Hventana h, int32_t id)
{
    Cmensaje m(h, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
    ventana(h)->mensaje(m);
}

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string lee(const std::string& archivo)
{
    std::ifstream f(archivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Sets the decimal and thousands separators for its scope and puts the previous characters back on
// destruction.
struct Separadores {
    Separadores(const char* d, const char* m) : decimal(separador_decimal), miles(separador_miles)
    {
        pon_separadores(d, m);
    }
    ~Separadores()
    {
        separador_decimal = decimal;
        separador_miles = miles;
    }
    char decimal, miles;
};

} // namespace

TEST(Calculadora, comas_decimales_y_no_las_de_argumentos)
{
    Separadores s(",", ".");
    struct {
        const char* entrada;
        const char* salida;
    } casos[] = {
        {"2,5*2", "2.5*2"},
        {"(2,5+1)*2", "(2.5+1)*2"},
        {"Math.max(1,3)", "Math.max(1,3)"},
        {"Math.max((1,5),2)", "Math.max((1.5),2)"},
        {"x1,5", "x1,5"},
        {"'1,5'+1,5", "'1,5'+1.5"},
        {"1, 5", "1, 5"},
    };
    // With ',' as decimal, a comma between digits becomes a point unless it separates arguments:
    // Math.max(1,3) keeps it, but (1,5) in its own parentheses becomes 1.5. Commas after a name
    // (x1,5), inside quotes or followed by a space also stay.
    for (const auto& c : casos)
        EXPECT_EQ(comas_decimales(c.entrada), c.salida) << c.entrada;
    // With '.' as decimal, commas are left alone.
    Separadores p(".", ",");
    EXPECT_EQ(comas_decimales("2,5"), "2,5");
}

TEST(Calculadora, coma_decimal_seleccion_y_ultimo_valor)
{
    Separadores s(",", ".");
    // The calculator opens with this file's text (inicial is "1+1") and writes the last expression
    // back, even when closed without using the result.
    const std::string archivo = std::string(carpeta_privada()) + "/sql/calultimo.dat";
    std::filesystem::create_directories(std::filesystem::path(archivo).parent_path());
    std::ofstream(archivo) << "1+1";
    double resultado = -1;
    std::string inicial, mostrado, tercio, seleccion;
    bool habilitado_antes = true;
    int32_t r = -5;
    {
        // The lambda gets the calculator's window while calculadora_avanzada runs, and must press
        // a closing button so that call can return.
        Cpersona_prueba p([&](Hventana h) {
            Cventana* v = ventana(h);
            auto* ed = dynamic_cast<Ceditor*>(v->busca_id(200));
            ASSERT_NE(ed, nullptr);
            ASSERT_NE(ed->codigo(), nullptr); // the code editor with the statement colouring
            inicial = ed->texto_plano();
            // Button 1001 starts disabled and is enabled once a result exists.
            habilitado_antes = widget_ventana(v->busca_id(1001)->m_hwnd)->isEnabled();
            // A selection evaluates alone; a single character selected evaluates everything.
            ed->pon_texto("10 + 3*4");
            // Columns 5 to 8 hold "3*4", giving 12; a one-character selection below evaluates the
            // whole 10 + 12 = 22.
            ed->codigo()->setSelection(0, 5, 0, 8);
            pulsa(h, 1000);
            seleccion = v->texto_id(250);
            ed->codigo()->setSelection(0, 0, 0, 1);
            pulsa(h, 1000);
            EXPECT_STREQ(v->texto_id(250), "22");
            // Shown with a comma and six decimals: 0,333333.
            ed->pon_texto("1/3");
            pulsa(h, 1000);
            tercio = v->texto_id(250);
            // Read as 2.5 * 2, so the field shows 5.
            ed->pon_texto("2,5*2");
            pulsa(h, 1000);
            mostrado = v->texto_id(250);
            EXPECT_TRUE(widget_ventana(v->busca_id(1001)->m_hwnd)->isEnabled());
            procesa_pendientes();
            guarda(h, "calculadora.png");
            // 1001 closes with the result: r is 0 and resultado 5.
            pulsa(h, 1001);
        });
        r = calculadora_avanzada(&resultado);
    }
    EXPECT_EQ(inicial, "1+1");
    EXPECT_FALSE(habilitado_antes);
    EXPECT_EQ(seleccion, "12");
    EXPECT_EQ(tercio, "0,333333");
    EXPECT_EQ(mostrado, "5");
    EXPECT_EQ(r, 0);
    EXPECT_DOUBLE_EQ(resultado, 5);
    EXPECT_EQ(lee(archivo), "2,5*2");

    // Closing without "Utilizar resultado y salir" leaves the caller's value.
    resultado = 8;
    {
        Cpersona_prueba p([&](Hventana h) {
            auto* ed = dynamic_cast<Ceditor*>(ventana(h)->busca_id(200));
            EXPECT_EQ(ed->texto_plano(), "2,5*2");
            ed->pon_texto("7*7");
            pulsa(h, 1000);
            // 1002 closes without it: r is 1 and resultado keeps 8, yet 7*7 is still saved.
            pulsa(h, 1002);
        });
        r = calculadora_avanzada(&resultado);
    }
    EXPECT_EQ(r, 1);
    EXPECT_DOUBLE_EQ(resultado, 8);
    EXPECT_EQ(lee(archivo), "7*7");
}

TEST(Depurador, evalua_en_el_motor_del_guion_con_historia_y_escape)
{
    // DEBUG() in the script opens the debugger panel; the lambda runs inside it, after a = 5 and
    // before var b = a.
    Cscript_ventanas h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    std::string tras_a, tras_b, anterior1, anterior2, anterior3, siguiente, restaurado, resultado;
    bool error_mostrado = false;
    {
        Cpersona_prueba p([&](Hventana w) {
            Cventana* v = ventana(w);
            // Types t into field 200, evaluates with 1000 and returns the result field 100.
            auto orden = [&](const char* t) {
                v->pon_texto_id(200, t);
                pulsa(w, 1000);
                return std::string(v->texto_id(100));
            };
            // a*2 uses the running script's a = 5; a=7 assigns in that engine, which b = 7
            // confirms after the run.
            tras_a = orden("a*2");
            tras_b = orden("a=7");
            // 1001 steps back through the history and 1002 forward; a third step back stays on
            // a*2.
            pulsa(w, 1001);
            anterior1 = v->texto_id(200);
            pulsa(w, 1001);
            anterior2 = v->texto_id(200);
            pulsa(w, 1001);
            anterior3 = v->texto_id(200);
            pulsa(w, 1002);
            siguiente = v->texto_id(200);
            // Escape puts back what the field held before the edit.
            auto* campo = dynamic_cast<QLineEdit*>(widget_ventana(v->busca_id(200)->m_hwnd));
            ASSERT_NE(campo, nullptr);
            campo->setFocus();
            QTest::keyClicks(campo, "zzz");
            procesa_pendientes();
            guarda(w, "depurador_tecleado.png");
            QTest::keyClick(campo, Qt::Key_Escape);
            procesa_pendientes();
            restaurado = v->texto_id(200);
            guarda(w, "depurador_escape.png");
            // An undefined name: the error dialog (answered by the answer point), and the
            // result stays.
            {
                Cguion g;
                // Answer 0 is queued for the error dialog; the check needs it consumed, no
                // unanswered dialog, and the error naming the undefined identifier.
                persona().agrega_respuesta(0);
                orden("nadie_lo_definio");
                error_mostrado = persona().preguntas_sin_respuesta() == 0 &&
                                 persona().respuestas_pendientes() == 0 &&
                                 std::string(ultimo_error).find("nadie_lo_definio") != std::string::npos;
            }
            resultado = v->texto_id(100);
            // 1006 closes the panel so the script goes on to var b = a.
            pulsa(w, 1006);
        });
        ASSERT_EQ(h.ejecuta("var a = 5; DEBUG(); var b = a;", "prueba"), 0) << ultimo_error;
    }
    EXPECT_EQ(tras_a, "10");
    EXPECT_EQ(tras_b, "7");
    EXPECT_EQ(anterior1, "a=7");
    EXPECT_EQ(anterior2, "a*2");
    EXPECT_EQ(anterior3, "a*2"); // nothing before the first
    EXPECT_EQ(siguiente, "a=7");
    EXPECT_EQ(restaurado, "a=7");
    EXPECT_TRUE(error_mostrado);
    EXPECT_EQ(resultado, "7");
    Variant b;
    ASSERT_EQ(h.evalua("b", &b, "prueba"), 0);
    // b may come back as a double or an integer.
    EXPECT_EQ(b.r8() == 7 || b.i4() == 7, true);
}

TEST(PanelDepuracion, numera_recorta_y_descarta)
{
    // A 300-character line is cut to 255, numbered from 0 and ended with CRLF.
    depura("%s", std::string(300, 'x').c_str());
    Cestado_depura e;
    ASSERT_TRUE(estado_depura(e));
    EXPECT_EQ(e.texto, "0: " + std::string(255, 'x') + "\r\n");
    for (int i = 1; i < 1500; ++i)
        depura("línea %d", i);
    ASSERT_TRUE(estado_depura(e));
    EXPECT_EQ(e.escritas, 1500);
    EXPECT_EQ(e.texto.rfind("499: línea 499\r\n", 0), 0u) << e.texto.substr(0, 40);
    EXPECT_NE(e.texto.find("1499: línea 1499\r\n"), std::string::npos);
    const Hventana h = ventana_depura();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(texto_ventana_sis(h), "DEBUG");
    procesa_pendientes();
    guarda(h, "depuracion.png");
    // Disabled: nothing shown nor counted; "Limpia" empties it.
    ventana(h)->pon_marca_id(1000, 1);
    pulsa(h, 1000);
    depura("oculta");
    ASSERT_TRUE(estado_depura(e));
    EXPECT_EQ(e.escritas, 1500);
    ventana(h)->pon_marca_id(1000, 0);
    pulsa(h, 1000);
    pulsa(h, 1002);
    depura("otra");
    ASSERT_TRUE(estado_depura(e));
    EXPECT_EQ(e.texto, "0: otra\r\n");
    pulsa(h, 1003);
    procesa_pendientes();
    EXPECT_FALSE(estado_depura(e));
}

// The owner of the editor checks: it records the commits and the keys offered to it.
class Dueno : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje& m) override
    {
        // A WM_ORDEN from control 200 carries the committed text in lparam.
        if (m.mensaje == WM_ORDEN && m.id == 200) {
            confirmado = reinterpret_cast<const char*>(m.lparam);
            return 0;
        }
        if (m.mensaje == WM_KEYDOWN)
            ofrecidas.push_back(static_cast<int>(m.wparam));
        // High word 1 with control id 200 in the low word counts as a change notice.
        if (m.mensaje == WM_COMMAND && m.wparam == ((1u << 16) | 200u))
            ++cambios;
        // Every message but the commit returns 1.
        return 1;
    }
    std::string confirmado;
    std::vector<int> ofrecidas;
    int cambios = 0;
};

TEST(Editor, colores_miembros_teclas_y_confirmacion)
{
    auto* d = new Dueno;
    // The layout text places the editor as control 200, which busca_id confirms below.
    ASSERT_EQ(d->crea_ventana(nullptr, "O", "editorprueba", "1  200:RhS2,,:::60x,:::12y\n", 4), 0)
        << ultimo_error;
    d->muestra();
    auto* ed = dynamic_cast<Ceditor*>(d->busca_id(200));
    ASSERT_NE(ed, nullptr);
    ASSERT_NE(ed->codigo(), nullptr);
    QsciScintilla* s = ed->codigo();
    ed->pon_texto("// notas\nfunction f(bas) {\n  var t = 'texto';\n  prin(t + 12);\n}\n");
    s->setFocus();
    // After "(bas" a member list of bas is offered, holding buscaactual; "xbas" is not known and
    // offers none.
    s->setCursorPosition(1, 14); // after "(bas"
    EXPECT_TRUE(ed->lista_miembros());
    EXPECT_NE(ed->ultima_lista().find("buscaactual"), std::string::npos);
    ed->pon_texto("xbas");
    s->setCursorPosition(0, 4);
    EXPECT_FALSE(ed->lista_miembros());
    ed->pon_texto("imp");
    s->setCursorPosition(0, 3);
    // Typing a point after imp opens its list with pagina(); SCI_AUTOCCANCEL closes it before the
    // key checks.
    QTest::keyClick(s, Qt::Key_Period);
    EXPECT_EQ(ed->texto_plano(), "imp.");
    EXPECT_NE(ed->ultima_lista().find("pagina()"), std::string::npos);
    s->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);

    // Escape and F-keys commit, then go to the owner; the first change is told once.
    EXPECT_EQ(d->cambios, 1); // the typed point
    QTest::keyClicks(s, "x");
    EXPECT_EQ(d->cambios, 1);
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_EQ(d->confirmado, "imp.x");
    QTest::keyClick(s, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(ed->texto_plano(), std::string("imp.x") + separador_decimal);
    EXPECT_EQ(d->cambios, 2);
    QTest::keyClick(s, Qt::Key_F5);
    ASSERT_EQ(d->ofrecidas.size(), 2u);
    EXPECT_EQ(d->ofrecidas[1], VK_F1 + 4);

    // A read-only editor stays so when its text is set, with nothing to undo.
    ed->solo_lectura(1);
    ed->pon_texto("// notas\nfunction f(bas) {\n  var t = 'texto';\n  prin(t + 12);\n}\n");
    // Setting the text keeps read-only and leaves no undo history.
    EXPECT_TRUE(s->isReadOnly());
    EXPECT_FALSE(s->isUndoAvailable());
    procesa_pendientes();
    guarda(d->m_hwnd, "editor.png");
    // The script keywords in blue, the program's words in purple.
    EXPECT_EQ(s->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 10UL), 5);
    EXPECT_EQ(s->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 5UL), 0xFF0000);
    EXPECT_EQ(s->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 16UL), 0x800080);
    delete d;
}

int main(int argc, char** argv) { return ejecuta_pruebas_marco(argc, argv, "cubrel_herr"); }
