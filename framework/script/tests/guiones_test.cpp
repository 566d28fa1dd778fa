// The script host end to end: texts and files, errors and stops, the bridge to automation
// objects, includes and parameters, built-ins and the script objects.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "framework/script/incluir.h"
#include "framework/script/intern/reescribe.h"
#include "framework/script/objetos.h"
#include "framework/sys/Cini.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

namespace
{
// Builds once per process a fresh temporary folder named after the process id, with pub and pri
// subfolders passed to pon_programa under the name "prueba"; later calls return the same path.
// Tests that run scripts from files call it first so those folders exist.
fs::path carpeta_prueba()
{
    static fs::path d = [] {
        fs::path p = fs::temp_directory_path() / ("guiones_" + std::to_string(::getpid()));
        // Clears leftovers of an earlier process that had the same id.
        fs::remove_all(p);
        fs::create_directories(p / "pub");
        fs::create_directories(p / "pri");
        pon_programa((p / "pub").c_str(), (p / "pri").c_str(), "prueba");
        return p;
    }();
    return d;
}

// Writes t to f in binary mode, creating the parent folders first; an existing file is
// overwritten.
void escribe(const fs::path& f, const std::string& t)
{
    fs::create_directories(f.parent_path());
    std::ofstream(f, std::ios::binary) << t;
}

// A host whose end-of-run step is counted.
struct Host : Cscript {
    // Counts fin_ejecucion calls, so a case can check whether the end-of-run step ran once or was
    // skipped.
    int fines = 0;
    void fin_ejecucion() override { ++fines; }
};

// Runs a file whose code is given; the output list as text.
struct Corrida {
    // What ejecuta_archivo returned; estado is the host's state afterwards.
    int estado_ret;
    int estado;
    int fines;
    std::string salida;
    std::string error;
};

// Runs codigo as the file prueba.xjs with a fresh host and an optional closing text, then
// snapshots the return value, state, end count, output list as text and ultimo_error.
Corrida corre_archivo(const std::string& codigo, const char* cierre = nullptr)
{
    carpeta_prueba();
    Host h;
    Cdato r;
    // ultimo_error is global, so it is cleared to keep an earlier test's error out of this
    // snapshot.
    error_pon("");
    int e = h.ejecuta_archivo("prueba.xjs", codigo.c_str(), "", cierre, &r);
    return {e, h.estado(), h.fines, h.salida.texto(), ultimo_error};
}
} // namespace

// ---------------------------------------------------------------------------------------
// Running, errors and stops

TEST(host, errores_de_sintaxis_y_ejecucion_dan_la_linea_desde_cero)
{
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    // The bad statement is on the fifth line, yet the report says Línea:4 because lines count from
    // zero, and only the bare name t appears for the path given.
    EXPECT_EQ(h.ejecuta("var a = 1;\nvar b = 2;\n\n\nvar c = = 3;\n", "C:\\inf\\t.xjs"), -104);
    EXPECT_EQ(h.estado(), SCRIPT_ERROR);
    std::string e = ultimo_error;
    EXPECT_NE(e.find("Archivo:'t' Línea:4 Carácter:0"), std::string::npos) << e;
    // The offending source line is quoted and ended with CRLF.
    EXPECT_NE(e.find("\"var c = = 3;\"\r\n"), std::string::npos) << e;
    // Calling an undefined function is a run-time error with -101; an empty text runs with 0.
    EXPECT_EQ(h.ejecuta("var x = 1;\nnada();", "t"), -101);
    EXPECT_EQ(h.ejecuta("", "t"), 0);
    // A built-in with a wrong argument count: the script's line, not the host's.
    EXPECT_EQ(h.ejecuta("\n\nhora();", "t"), -102);
    // hora() sits on the third line, so Línea:2 shows the reported position is the script's.
    EXPECT_NE(std::string(ultimo_error).find("Línea:2"), std::string::npos) << ultimo_error;
}

TEST(host, los_globales_siguen_de_un_texto_a_otro_y_evalua_da_el_ultimo_valor)
{
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    // Globals defined by one text stay for the next.
    EXPECT_EQ(h.ejecuta("var total = 40; function dobla(x) { return x * 2; }", "a"), 0);
    // resultado holds the value of the last statement, dobla(40) = 80, not total + 2.
    EXPECT_EQ(h.evalua_texto("total + 2; dobla(total)", "b"), 0);
    EXPECT_EQ(h.resultado.entero(), 80);
    // existe answers 1 or 0 here; a host with no engine answers -1.
    EXPECT_EQ(h.existe("dobla"), 1);
    EXPECT_EQ(h.existe("nada"), 0);
    // The event interface: a handler called with arguments, none of them read as code.
    Variant r;
    // The text holds quotes and a call to salir; passed through llama as a value it is only
    // concatenated, so the run is not stopped.
    Variant args[] = {Variant::de_i4(3), Variant::de_texto("O'Brien \");salir(1);//")};
    EXPECT_EQ(h.ejecuta("function evento_con_cambia(n, v) { return v + n; }", "ev"), 0);
    // v + n joins the text and the number 3, giving the text followed by "3".
    EXPECT_EQ(h.llama("evento_con_cambia", args, &r), S_OK);
    EXPECT_EQ(r.texto(), "O'Brien \");salir(1);//3");
    EXPECT_EQ(h.estado(), SCRIPT_CORRIENDO);
    // An unknown function name gives DISP_E_UNKNOWNNAME.
    EXPECT_EQ(h.llama("no_hay", {}, &r), DISP_E_UNKNOWNNAME);
    Host sin_motor;
    // With no engine started, ejecuta returns 0 even for a call to an undefined x.
    EXPECT_EQ(sin_motor.ejecuta("x()", "a"), 0);
    EXPECT_EQ(sin_motor.existe("x"), -1);
}

TEST(host, salir_y_error_paran_aunque_el_guion_los_atrape)
{
    // Each case: the code, the expected state, the expected count of fin_ejecucion calls and the
    // expected error text.
    struct Caso {
        const char* codigo;
        int estado, fines;
        const char* error;
    } casos[] = {
        {"try { salir(); } catch (e) { writeline('atrapado'); }\nwriteline('sigue');", SCRIPT_SALIR, 1, ""},
        {"try { try { salir(0); } finally { writeline('f'); } } catch (e) { writeline('atrapado'); }", SCRIPT_SALIR, 1, ""},
        {"while (true) { try { salir(2); } catch (e) {} }", SCRIPT_SALIR_CODIGO, 0, ""},
        {"try { error('x%'); } catch (e) { writeline('atrapado'); }", SCRIPT_PARADO, 1, "x%"},
        {"error(3);", SCRIPT_PARADO, 1, ""},
    };
    // In every case the script's catch never runs: neither "atrapado" nor "sigue" appears. salir()
    // and salir(0) give SCRIPT_SALIR and one end step; salir(2) gives SCRIPT_SALIR_CODIGO and no
    // end step, even from inside an endless loop; error('x%') gives SCRIPT_PARADO with the text
    // kept as written, % included; error(3) stops with an empty error text.
    for (const Caso& c : casos) {
        Corrida r = corre_archivo(c.codigo);
        EXPECT_EQ(r.estado_ret, 0) << c.codigo;
        EXPECT_EQ(r.estado, c.estado) << c.codigo;
        EXPECT_EQ(r.fines, c.fines) << c.codigo;
        EXPECT_EQ(r.error, c.error) << c.codigo;
        EXPECT_EQ(r.salida.find("atrapado"), std::string::npos) << c.codigo;
        EXPECT_EQ(r.salida.find("sigue"), std::string::npos) << c.codigo;
    }
    // A closing text meets the engine the stop closed.
    Corrida r = corre_archivo("salir();", "1+1");
    // The closing text fails with E_FAIL, and the error holds only empty des and src fields.
    EXPECT_EQ(r.estado_ret, E_FAIL);
    EXPECT_EQ(r.error, "des:\nsrc:");
}

TEST(host, un_bucle_atascado_para_con_escape_o_con_el_limite)
{
    // The loop has no way out, and its try/catch would catch an ordinary exception, so only a stop
    // forced by the host can end it.
    const char* bucle = "var n = 0; while (true) { try { n++; } catch (e) { n = 0; } }";
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    // A second thread asks for the stop after 150 ms while ejecuta runs on this one.
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        h.pide_parada();
    });
    // Even when stopped, ejecuta returns 0; the stop shows only in estado and ultimo_error.
    EXPECT_EQ(h.ejecuta(bucle, "b"), 0);
    t.join();
    EXPECT_EQ(h.estado(), SCRIPT_PARADO);
    EXPECT_STREQ(ultimo_error, "Ejecución interrumpida por el usuario");

    Host l;
    // Here no thread asks for a stop: the limit of 100 must end the same loop, and the check only
    // demands that happen within 10 seconds.
    l.pon_limite(100);
    ASSERT_EQ(l.arranca_motor_script(), 0);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(l.ejecuta(bucle, "b"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    EXPECT_STREQ(ultimo_error, "Tiempo de ejecución agotado");
}

// ---------------------------------------------------------------------------------------
// The person of a run without windows

namespace
{
// Same as the helper of the windowed tests: evaluates under "d", expects 0, returns text or "?".
std::string evalua_texto(Cscript& h, const char* texto)
{
    Variant v;
    EXPECT_EQ(h.evalua(texto, &v, "d"), 0) << ultimo_error;
    Variant s;
    return cambia_tipo(s, v, VT_BSTR) == S_OK ? std::string(s.texto()) : "?";
}
} // namespace

TEST(persona, los_dialogos_toman_el_guion_de_respuestas_y_dicen_las_que_faltan)
{
    // The terminal person writes to a temporary file so its messages can be read back below; the
    // progress bar is turned off.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    Copciones_terminal o;
    o.flujo = f;
    o.barra = Cbarra_terminal::nunca;
    Cpersona_terminal terminal(o);
    // For this scope the terminal is what persona() returns.
    Cinstala_persona instala(terminal);
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);

    // Each case: the answer value, its optional text, the code and the expected result.
    struct Caso {
        int valor;
        const char* texto;
        const char* codigo;
        const char* espera;
    } casos[] = {
        {0, "escrito", "diaedita('T', 'Nombre', 'inicial')", "escrito"},
        {0, nullptr, "diaedita('T', 'Nombre', 'inicial')", "inicial"},
        {1, "no vale", "diaedita('T', 'Nombre', 'inicial', 'Vale')", ""},
        {2, nullptr, "diapregunta('T', '¿Seguir?', 'Sí', 'No', 'Quizá')", "2"},
    };
    // Each answer is queued just before its dialog. With a text, diaedita returns that text; value
    // 0 with no text keeps the initial 'inicial'; value 1 returns an empty string; diapregunta
    // returns the value as its result.
    for (const auto& c : casos) {
        persona().agrega_respuesta(c.valor, c.texto);
        EXPECT_EQ(evalua_texto(h, c.codigo), c.espera) << c.codigo;
    }
    // The four answers were all consumed.
    EXPECT_EQ(persona().respuestas_pendientes(), 0);

    // An unanswered question is said on the standard error, counted and taken as closed.
    testing::internal::CaptureStderr();
    // With the queue empty, diapregunta returns -1 and diaedita an empty string, and each is
    // reported on stderr with its title and prompt.
    EXPECT_EQ(evalua_texto(h, "diapregunta('Copia', '¿Sustituir?')"), "-1");
    EXPECT_EQ(evalua_texto(h, "diaedita('Clave', 'Escriba')"), "");
    std::string err = de_utf8(testing::internal::GetCapturedStderr());
    EXPECT_NE(err.find("ERROR: Pregunta sin respuesta: dia: Copia: ¿Sustituir?"), std::string::npos)
        << err;
    EXPECT_NE(err.find("Pregunta sin respuesta: dia: Clave: Escriba"), std::string::npos) << err;
    // The two unanswered dialogs are counted.
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 2);

    // Messages take no answer and go to the person's stream with their word.
    persona().vacia_respuestas();
    // Answer 5 stays queued after the three message built-ins ran, which shows they take no
    // answer.
    persona().agrega_respuesta(5);
    // A null result pointer is passed, since only the side effects are checked.
    h.evalua("diainforma('T', 'hecho'); diaavisa('A', 'ojo'); diaerror('mal');", nullptr, "d");
    EXPECT_EQ(persona().respuestas_pendientes(), 1);
    persona().vacia_respuestas();
    // Reads from the start everything the person wrote to the temporary file.
    std::rewind(f);
    std::string flujo;
    for (int c; (c = std::fgetc(f)) != EOF;)
        flujo += static_cast<char>(c);
    std::fclose(f);
    flujo = de_utf8(flujo);
    EXPECT_NE(flujo.find("INFORMACIÓN: T: hecho\n"), std::string::npos) << flujo;
    EXPECT_NE(flujo.find("AVISO: A: ojo\n"), std::string::npos) << flujo;
    EXPECT_NE(flujo.find("ERROR: mal\n"), std::string::npos) << flujo;
}

TEST(persona, escape_de_la_persona_para_el_guion_e_inter_lo_dice)
{
    Copciones_terminal o;
    o.barra = Cbarra_terminal::nunca;
    Cpersona_terminal terminal(o);
    Cinstala_persona instala(terminal);
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    // With no stop asked, inter returns 0.
    EXPECT_EQ(evalua_texto(h, "inter('paso')"), "0");
    terminal.pide_parada();
    // While the stop request stands, the two inter calls add up to 2, and the endless loop below
    // is ended with ejecuta still returning 0.
    EXPECT_EQ(evalua_texto(h, "inter('paso') + inter('Título', 1)"), "2");
    EXPECT_EQ(h.ejecuta("var n = 0; while (true) n++;", "b"), 0);
    // The request is cleared after the run; the host's state and error still show the stop.
    terminal.quita_parada();
    EXPECT_EQ(h.estado(), SCRIPT_PARADO);
    EXPECT_STREQ(ultimo_error, "Ejecución interrumpida por el usuario");
}

// ---------------------------------------------------------------------------------------
// The bridge

namespace
{
// Records how it was called; "valor" reads and writes a number, "campo" takes arguments.
struct Prueba : Cbas {
    // Registered under the name "prueba" with host h.
    explicit Prueba(Cscript* h) : Cbas("prueba", h) {}
    // One entry per call: "id/mode/count:", then each argument's formatted text with a trailing
    // comma, then ";".
    std::string registro;
    // Starts at 7; every call returns it, and member 1 with exactly one argument sets it.
    int32_t valor = 7;
    // Maps "valor" to 1 and "campo" to 2; the script below spells them VALOR and Campo and still
    // reaches ids 1 and 2.
    int32_t id_de_nombre(std::string_view n, int32_t& id) override
    {
        static constexpr Miembro m[] = {{"valor", 1}, {"campo", 2}};
        return busca_miembro(m, n, id);
    }
    // Logs the call first, so a refused call is also logged. Member 1 takes a single argument as
    // the new valor and refuses two or more with DISP_E_BADPARAMCOUNT; otherwise it returns valor
    // when a result is wanted.
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion*) override
    {
        registro += formatea("%d/%d/%zu:", id, modo, p.numero());
        for (size_t i = 0; i < p.numero(); ++i)
            registro += Cdato::Cdato_variant(p.arg(i)).texto_formato(true, true, true) + std::string(",");
        registro += ";";
        if (id == 1 && p.numero() == 1)
            valor = Cdato::Cdato_variant(p.arg(0)).entero();
        else if (id == 1 && p.numero() > 1)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(valor);
        return S_OK;
    }
};

// Adds a global function obj with id 2000 that hands the script the Prueba object; the name is
// compared with the flag 1 so that OBJ() matches too, and every other name or id goes to Cscript.
struct Host_objeto : Host {
    // Not owned here; the test keeps the object alive with a Ref.
    Prueba* objeto = nullptr;
    int32_t busca_nombre(std::string_view n, int32_t& id) override
    {
        if (compara_texto(std::string(n).c_str(), "obj", 1) == 0) {
            id = 2000;
            return S_OK;
        }
        return Cscript::busca_nombre(n, id);
    }
    int32_t invoca_funcion_script(int32_t id, uint16_t m, const Parametros& p, Variant* r) override
    {
        if (id != 2000)
            return Cscript::invoca_funcion_script(id, m, p, r);
        if (r)
            r->pon_despacho(objeto);
        return S_OK;
    }
};
} // namespace

TEST(puente, miembros_sin_caso_put_como_llamada_y_asignacion_a_una_llamada)
{
    Host_objeto h;
    Ref<Prueba> o(new Prueba(&h));
    h.objeto = o.get();
    ASSERT_EQ(h.arranca_motor_script(), 0);
    // Traced against the log: o.VALOR = 5 is a property put (mode 4) with one argument; o.valor +
    // 1 a get (mode 2) with none, so a = 6; o.Campo('x', 2) = a * 2 becomes a put with 12 appended
    // as a third argument; o.campo() = 'z' a put with one argument. Reading o.campo without a call
    // adds no entry.
    EXPECT_EQ(h.ejecuta("var o = OBJ(); o.VALOR = 5; var a = o.valor + 1;\n"
                        "o.Campo('x', 2) = a * 2;\no.campo() = 'z'\nvar b = o.campo;",
                        "p"),
              0)
        << ultimo_error;
    EXPECT_EQ(o->valor, 5);
    EXPECT_EQ(o->registro, "1/4/1:5,;1/2/0:;2/4/3:x,2,12,;2/4/1:z,;");
    EXPECT_EQ(h.evalua_texto("a", "p"), 0);
    EXPECT_EQ(h.resultado.entero(), 6);
    // An unknown member, and a member refusing its arguments, stop with a script error.
    EXPECT_EQ(h.ejecuta("\nobj().nada();", "p"), -101);
    EXPECT_NE(std::string(ultimo_error).find("El objeto no acepta esta propiedad o método"),
              std::string::npos);
    // valor with two arguments is refused by invoca, which stops the run with -100.
    EXPECT_EQ(h.ejecuta("obj().valor(1, 2);", "p"), -100);
    EXPECT_NE(std::string(ultimo_error).find("Número de argumentos no válido"), std::string::npos);
}

TEST(puente, arreglos_del_guion_a_listas_y_de_listas_al_guion)
{
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    Variant v;
    // The list that comes back, 1, 3, 7, shows 2.6 rounded to 3, '7' read as a number and the
    // nested [3] left out.
    ASSERT_EQ(h.evalua("[1, 2.6, '7', [3]]", &v, "a"), 0);
    Clis e = Clis::Clis_entero();
    EXPECT_EQ(script_a_enteros(v, e), 0);
    ASSERT_EQ(e.numero(), 3);
    EXPECT_EQ(*e.elemento<int32_t>(0), 1);
    EXPECT_EQ(*e.elemento<int32_t>(1), 3);
    EXPECT_EQ(*e.elemento<int32_t>(2), 7);
    // A plain number instead of an array gives 1.
    EXPECT_EQ(script_a_enteros(Variant::de_i4(4), e), 1);
    Clis reales(sizeof(double));
    ASSERT_EQ(h.evalua("[1e39]", &v, "a"), 0);
    // 1e39 fails with -1 and sets the range error.
    EXPECT_EQ(script_a_reales(v, reales), -1);
    EXPECT_STREQ(ultimo_error, "Valor fuera de rango");
    // A list back to the script, as values (texts with quotes survive).
    Variant lista;
    // Turns the list 1, 3, 7 back into a script array.
    enteros_a_script(e, lista);
    Host_objeto ho;
    ASSERT_EQ(ho.arranca_motor_script(), 0);
    // suma adds the items and 1000 per item: 11 + 3 * 1000 = 3011. The array built for one host is
    // passed into another host's engine.
    ASSERT_EQ(ho.ejecuta("function suma(a) { var s = 0; for (var i = 0; i < a.length; i++) s += a[i]; return s + a.length * 1000; }", "s"), 0);
    EXPECT_EQ(ho.llama("suma", std::span<const Variant>(&lista, 1), &v), S_OK);
    EXPECT_EQ(v.i4(), 3011);
}

TEST(reescribe, deja_textos_comentarios_y_regex_y_cambia_lo_demas)
{
    struct Caso {
        const char* entrada;
        const char* salida;
    } casos[] = {
        {"t.campo(\"x\", 7) = v + 1;", "t.campo(\"x\", 7, __xjs_pon( v + 1));"},
        {"t.campo() = 2\nsigue()", "t.campo( __xjs_pon( 2))\nsigue()"},
        {"a.b(f(1), [2,3]) = {x: 1}", "a.b(f(1), [2,3], __xjs_pon( {x: 1}))"},
        {"if (a) x = 1; f(a) == 2;", "if (a) x = 1; f(a) == 2;"},
        {"s = 'catch (e) {'; // catch (e) {\n/* t.m() = 1 */", "s = 'catch (e) {'; // catch (e) {\n/* t.m() = 1 */"},
        {"var r = /\\)=/g; try {} catch (e) { }", "var r = /\\)=/g; try {} catch (e) {__xjs_sigue(); }"},
    };
    // An assignment to a call's result becomes the same call with the value wrapped in __xjs_pon
    // as an extra last argument, or the only one when the call had none; comparisons and plain
    // assignments stay as they are, and so do strings, comments and regex literals. Each catch
    // block gets __xjs_sigue(); at its start, but not the catch inside a string or comment.
    for (const Caso& c : casos)
        EXPECT_EQ(reescribe_guion(c.entrada).texto, c.salida) << c.entrada;
    // Keys are lower-case member names, values the spelling wanted.
    std::unordered_map<std::string, std::string> miembros{{"hors", "hors"}, {"dibuja", "Dibuja"}};
    // Only names after a point that the map knows are respelled: o.HORS becomes o.hors and
    // o.dibuja o.Dibuja, while o.fecha, the quoted 'o.HORS' and the bare HORS stay. nombres lists
    // the bare names met outside strings in order of first use, each once, keyword var included.
    Creescrito r = reescribe_guion("FECHA(1); o.fecha; var x = 'o.HORS'; o.HORS + o.dibuja + HORS", &miembros);
    EXPECT_EQ(r.nombres, (std::vector<std::string>{"FECHA", "o", "var", "x", "HORS"}));
    EXPECT_EQ(r.texto, "FECHA(1); o.fecha; var x = 'o.HORS'; o.hors + o.Dibuja + HORS");
}

// ---------------------------------------------------------------------------------------
// Includes and parameters

TEST(incluir, mezcla_de_parametros)
{
    // Lines of the script ending in //// take values from the parameters text. Traced: TOTAL in
    // the parameters still sets total; of two parameter lines the later wins (3); of two script
    // lines only the last changes; a script whose first line is not a comment is left as is with
    // 0; a declaration with no value or an empty one gets the value; a marker reading "D = 1"
    // fails with -1.
    struct Caso {
        const char* guion;
        const char* parametros;
        const char* resultado;
        int estado;
    } casos[] = {
        {"// x\nvar total = 5; //// Total\n", "var TOTAL = 7; //// Total\r\n",
         "// x\nvar total =7; //// Total\n", 0},
        {"//\nvar a = 1; //// A\n", "var a = 2; //// A\nvar a = 3; //// A\n", "//\nvar a =3; //// A\n", 0},
        {"//\nvar a = 1; //// A\nvar a = 1; //// A\n", "var a = 9; //// A", "//\nvar a = 1; //// A\nvar a =9; //// A\n", 0},
        {"var a = 1; //// A\n", "var a = 9; //// A", "var a = 1; //// A\n", 0},
        {"//\nvar b //// B\n", "var b = 4; //// B", "//\nvar b=4; //// B\n", 0},
        {"//\nvar c = ; //// C\n", "var c = 4; //// C", "//\nvar c =4; //// C\n", 0},
        {"//\nvar d //// D = 1\n", "var d = 4; //// D", "//\nvar d //// D = 1\n", -1},
    };
    // The error text is checked only for the failing case, whose result is not compared.
    for (const Caso& c : casos) {
        std::string g = c.guion;
        EXPECT_EQ(mezcla_parametros(g, c.parametros), c.estado) << c.guion;
        if (c.estado == 0)
            EXPECT_EQ(g, c.resultado) << c.guion;
        else
            EXPECT_STREQ(ultimo_error, "No se encontró ////");
    }
}

TEST(incluir, incluye_con_parametros_y_corta_las_referencias_circulares)
{
    fs::path pub = carpeta_prueba() / "pub";
    // lib.xjs sets tasa to 10 and ends with tasa + 1, so incluir returns that last value.
    escribe(pub / "lib.xjs", "// lib\nvar tasa = 10; //// Tasa\nfunction doble(x) { return 2 * x; }\ntasa + 1;");
    // The parameters file for lib: its tasa of 20 replaces 10, giving 21 from incluir and 40 from
    // doble, written tab-separated and ended with CRLF.
    const char* pjs = dirtemporal("lib", "pjs");
    ASSERT_NE(pjs, nullptr);
    escribe(pjs, "var tasa = 20; //// Tasa\n");
    Corrida r = corre_archivo("var v = incluir('lib');\nwriteline(v, doble(tasa));");
    EXPECT_EQ(r.estado_ret, 0) << r.error;
    EXPECT_EQ(r.salida, "21\t40\r\n");
    // Removed so no later run picks up these parameters.
    std::remove(pjs);

    // ciclo includes itself; called as 'ciclo.txt' it still runs ciclo.xjs, since the error is the
    // circular one naming ciclo and not a missing file.
    escribe(pub / "ciclo.xjs", "incluir('ciclo');\n");
    r = corre_archivo("incluir('ciclo.txt');");
    EXPECT_NE(r.estado_ret, 0);
    EXPECT_EQ(r.error.rfind("Función incluir con referencias circulares (ciclo)", 0), 0u) << r.error;
    r = corre_archivo("incluir('no_existe');");
    // A missing file leaves the host in SCRIPT_FALLO.
    EXPECT_EQ(r.estado, SCRIPT_FALLO);
}

// ---------------------------------------------------------------------------------------
// Built-ins

TEST(incorporadas, nombres_en_mayusculas_fechas_numeros_y_salida)
{
    // Traced against the expected output: write separates arguments with tabs and ends no line;
    // numbers print with ',' grouping, so FECHA(3, 2, 2024) shows 20,240,203; zero prints as an
    // empty field and true as 1; HORAS(90000, 173000) is 8.5 hours, across midnight with dates 8,
    // and reversed on one day -8.5; RED(2.345, 2) gives 2.35; names work in any case.
    Corrida r = corre_archivo(
        "write(1, 'a'); writeline('b'); write(0); writeline();\n"
        "writeline(FECHA(3, 2, 2024), FecDia(20240131, 30), HORAS(90000, 173000), horas(220000, 60000, 20240101, 20240102));\n"
        "writeline(horas(173000, 90000, 20240101, 20240101), RED(2.345, 2), red(7, 2), formato(0) === '');\n"
        "writeline(lencmp('Hola', 'hOLA', 1), arcnombre('C:\\\\a\\\\b.txt'), arcnombre('C:\\\\a\\\\b.txt', 1), arcexiste(''));\n"
        "writeline(erro() === '', typeof inter(), inter());");
    EXPECT_EQ(r.estado_ret, 0) << r.error;
    EXPECT_EQ(r.salida, "1\tab\r\n\r\n20,240,203\t20,240,130\t8.5\t8\r\n-8.5\t2.35\t7\t1\r\n\tb\tb.txt\t\r\n1\tnumber\t\r\n") << r.salida;
}

TEST(incorporadas, dirlee_da_arreglos_y_arcgraba_escribe_los_bytes_del_texto)
{
    fs::path d = carpeta_prueba() / "lista";
    fs::remove_all(d);
    // The apostrophe in the name shows it reaches the script output unchanged.
    escribe(d / "b'1.txt", "12345");
    fs::create_directories(d / "sub");
    std::string ruta = d.string() + "/";
    // Each entry of dirlee is a five-item array: the name, a field that is 1 for the folder and
    // empty for the file, the size for the file and empty for the folder, and a date above
    // 20000101. arcgraba returns 0 (an empty field), and the file holds exactly the 3 bytes of
    // 'abc'.
    Corrida r = corre_archivo("var argumento = '" + ruta + "';\n"
                              "var l = dirlee(argumento, 2);\n"
                              "for (var i = 0; i < l.length; i++) writeline(l[i][0], l[i][1], l[i][2], l[i][3] > 20000101, l[i].length);\n"
                              "writeline(arcgraba(argumento + 'sub/n.txt', 'abc'), arclee(argumento + 'sub/n.txt'));\n"
                              "writeline(dirmaslee(argumento + '*.txt').join('|'));\n");
    EXPECT_EQ(r.estado_ret, 0) << r.error;
    EXPECT_EQ(r.salida, "b'1.txt\t\t5\t1\t5\r\nsub\t1\t\t1\t5\r\n\tabc\r\nb'1.txt\r\n") << r.salida;
    EXPECT_EQ(fs::file_size(d / "sub/n.txt"), 3u);
}

// ---------------------------------------------------------------------------------------
// Objects

TEST(objetos, objeto_de_tiempo)
{
    // Traced: hours are padded to two places; 23:00 plus 2:00 wraps to 1:00:00 and is no interval,
    // while with the interval flag 23.5 plus 2.5 gives 26:00:00; 1:00 minus 2:30 is -1:30 (-13000)
    // and leaves h at 10000; redhoras rounds 1:29:59 down and 1:30 up; 24:00:00 is kept but
    // 24:00:01 wraps to 1.
    struct Caso {
        const char* expresion;
        const char* valor;
    } casos[] = {
        {"Chor(8, 30, 0).cadena()", " 8:30"},
        {"var h = Chor(230000); h.suma(20000); h.cadena(1) + '/' + h.esintervalo()", " 1:00:00/0"},
        {"var h = Chor(23.0 + 0.5, 1); h.suma(2.0 + 0.5, 1); h.cadena(1)", " 26:00:00"},
        {"var h = Chor(1, 0, 0, 1); var r = h.resta2h(Chor(2, 30, 0, 1)); r.cadena() + '/' + r.entero() + '/' + h.entero()", "-1:30/-13000/10000"},
        {"var h = Chor(1, 29, 59); h.redhoras(); h.entero()", "10000"},
        {"var h = Chor(1, 30, 0); h.redhoras(); h.entero()", "20000"},
        {"Chor(24, 0, 0).entero() + '/' + Chor(24, 0, 1).entero()", "240000/1"},
        {"Chor(1, 30, 0).doble()", "1.5"},
        {"Chor(253000).cadena()", " 1:30"},
        {"Chor('x').entero() + '/' + Chor().cadena()", "0/"},
        {"Chor(3, 0, 0).divide2h(2).cadena(1)", " 1:30:00"},
        {"var a = Chor(); var b = Chor(); (a === b) + ''", "false"},
        {"var a = Chor(1, 0, 0, 1); a.SUMA(Chor(2, 0, 0, 1)); a.Cadena() + '/' + a.hors * 2", " 3/6"},
    };
    Host h;
    ASSERT_EQ(h.arranca_motor_script(), 0);
    // More of the traced cases: 253000 wraps to 1:30; a text argument gives 0 and an empty Chor
    // prints as empty; divide2h(2) halves 3:00; each Chor() is a new object; members answer in any
    // case, and hors of 3 hours doubles to 6.
    for (const Caso& c : casos) {
        Variant v;
        ASSERT_EQ(h.evalua(c.expresion, &v, "t"), 0) << c.expresion << ": " << ultimo_error;
        Variant s;
        ASSERT_EQ(cambia_tipo(s, v, VT_BSTR), S_OK);
        EXPECT_EQ(s.texto(), c.valor) << c.expresion;
    }
    // After salir(n), the object's members answer E_FAIL.
    Variant v;
    // v keeps the object on this side after the run that made it.
    ASSERT_EQ(h.evalua("Chor(1, 0, 0)", &v, "t"), 0);
    ASSERT_EQ(h.ejecuta("salir(3);", "t"), 0);
    Variant r;
    // Member id 100 is called straight through the dispatch interface, past the script.
    EXPECT_EQ(v.despacho()->invoca(100, DISPATCH_METHOD, Parametros{}, &r, nullptr), E_FAIL);
}

TEST(objetos, zip_ida_y_vuelta)
{
    fs::path d = carpeta_prueba() / "zip";
    fs::remove_all(d);
    escribe(d / "uno.txt", "contenido uno");
    // Three bytes with a NUL in the middle, to check binary content survives.
    escribe(d / "dos.bin", std::string("a\0b", 3));
    std::string b = d.string() + "/";
    // Traced: with nothing open, abierto is empty, busca gives -1 and erro the message; crea, both
    // importa and libera give 0; after abre, busca('carpeta/uno.TXT') finds index 0 despite the
    // case, and director lists names as stored; exporting by name and by index 0 gives 0, index 2
    // gives -1.
    Corrida r = corre_archivo(
        "var b = '" + b + "'; var z = Czip();\n"
        "writeline(z.abierto(), z.busca('x'), erro());\n"
        "writeline(z.crea(b + 'a.zip'), z.importa(b + 'uno.txt', 'Carpeta/Uno.txt'), z.importa(b + 'dos.bin', 'dos.bin'), z.libera());\n"
        "writeline(z.abre(b + 'a.zip'), z.abierto(), z.busca('carpeta/uno.TXT'), z.director().join('|'));\n"
        "writeline(z.exporta('dos.bin', b + 'sale/dos.bin'), z.exporta(0, b + 'sale/uno.txt'), z.exporta(2, b + 'x'), erro());");
    EXPECT_EQ(r.estado_ret, 0) << r.error;
    EXPECT_EQ(r.salida, "\t-1\tNo hay zip abierto\r\n\t\t\t\r\n\t1\t\tCarpeta/Uno.txt|dos.bin\r\n\t\t-1\tÍndice de elemento inexistente\r\n") << r.salida;
    std::ifstream f1(d / "sale/uno.txt"), f2(d / "sale/dos.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f1), {}), "contenido uno");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f2), {}), std::string("a\0b", 3));
}

TEST(objetos, tabla_de_idioma)
{
    fs::path d = carpeta_prueba() / "len";
    fs::create_directories(d);
    {
        // Both tables are written before the script runs and dropped at the end of this block.
        Clengua base;
        base.agrega(0, "Abrir", "");
        base.agrega(0, "Cerrar", "");
        ASSERT_EQ(base.graba((d / "español.len").string().c_str()), 0) << ultimo_error;
        Clengua en;
        en.agrega(0, "Abrir", "Open");
        en.agrega(0, "Cerrar", "Close");
        ASSERT_EQ(en.graba((d / "english.len").string().c_str()), 0) << ultimo_error;
    }
    std::string ruta = d.string() + "/english.len";
    // A new table has num and esp(0) empty; after reading, Cerrar's index is found through esp,
    // tra changes it to Shut and tip to 67, graba returns 0, and a second table read from
    // nuevo.len shows Shut. The last call, num with an argument, stops the run with an argument
    // count error.
    Corrida r = corre_archivo(
        "var t = Cvornik(); writeline(t.num(), t.esp(0));\n"
        "t.lee('" + ruta + "'); var n = t.num(), i = -1;\n"
        "for (var k = 0; k < n; k++) if (t.esp(k) == 'Cerrar') i = k;\n"
        "writeline(t.tra(i)); t.tra(i, 'Shut'); t.tip(i, 67); writeline(t.tip(i), t.graba('" + d.string() + "/nuevo.len'));\n"
        "var u = Cvornik(); u.lee('" + d.string() + "/nuevo.len');\n"
        "for (var k = 0; k < u.num(); k++) if (u.esp(k) == 'Cerrar') writeline(u.tra(k));\n"
        "t.num(1);");
    EXPECT_EQ(r.estado, SCRIPT_ERROR);
    EXPECT_EQ(r.salida, "\t\r\nClose\r\n67\t\r\nShut\r\n") << r.salida << r.error;
    EXPECT_NE(r.error.find("Número de argumentos no válido"), std::string::npos);
}

TEST(objetos, correo_lee_cada_mensaje_una_vez_y_borra_por_identificador)
{
    fs::path d = carpeta_prueba() / "Maildir";
    fs::remove_all(d);
    // Two messages waiting in new, with From and Subject headers.
    escribe(d / "new/1.a", "From: Ana\nSubject: uno\n\nhola\n");
    escribe(d / "new/2.b", "From: Luis\nSubject: dos\n\nadios\n");
    fs::create_directories(d / "cur");
    // Points the mail object at this folder through the program's settings.
    ASSERT_EQ(ini_programa().pon("correo_maildir", d.string().c_str()), 0);
    // subject() is empty before any read. readmail returns 0 for each message, filling from and
    // subject; after deleting the first by its idmsg, a new reader finds one message and then gets
    // 16. sendmail with four arguments stops with an argument count error.
    Corrida r = corre_archivo(
        "var m = Cmapi(); writeline(m.subject() === '');\n"
        "var ids = [];\n"
        "while (m.readmail() == 0) { writeline(m.from, m.subject); ids.push(m.idmsg()); }\n"
        "m.deletemail(ids[0]); var n = Cmapi(); var k = 0; while (n.readmail() == 0) k++;\n"
        "writeline(k, n.readmail());\n"
        "m.sendmail('a', 'b@c', 's', 4);");
    EXPECT_EQ(r.salida, "1\r\nAna\tuno\r\nLuis\tdos\r\n1\t16\r\n") << r.salida << r.error;
    EXPECT_NE(r.error.find("Número de argumentos no válido"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::exists(d / "new/2.b")); // read, still unread
}
