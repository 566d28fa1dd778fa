/*
 * Exercises the FIEBDC-3 base reader, from the record table to whole files. prueba_bc3::lee runs a
 * Clector over a list of files and returns the reading status; each record the reader hands over
 * is kept in vistos with its name, row, line, fields and file index. A Csalida declared in a test
 * collects the log lines, which are read back with texto() or lineas(). Single fieBC3base objects
 * test the field splitter and the date, code, number and text checks directly. Clector's
 * indice_especial and respuesta_especial make a chosen record answer with a given status, which
 * covers the not-applied and stopping paths.
 */
#include "app/exchange/fieBC3base.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/exchange/tests/prueba_bc3.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"

using prueba_bc3::Ccarpeta;
using prueba_bc3::Clector;
using prueba_bc3::Csalida;

namespace
{

// A header declaring ANSI, so the bytes of the other records reach the fields unchanged.
const char* const CABECERA_ANSI = "~V|P|FIEBDC-3/2016|prog||ANSI|\r\n";

// Joins the lines with \n so that a mismatch shows up in the failure message as one readable
// block.
std::string todas(const std::vector<std::string>& lineas)
{
    std::string r;
    for (const std::string& l : lineas)
        r += l + "\n";
    return r;
}

} // namespace

// Extra letters after a known name still find its row, so "CX" gives the C row. A ? name that is
// not in the table gives BC3_PK. An unknown name and an empty name give -1.
TEST(fieBC3base, RecordTableLookup)
{
    struct Caso {
        const char* nombre;
        int fila;
    };
    const Caso casos[] = {
        {"V", BC3_V},       {"C", BC3_C}, {"CX", BC3_C}, {"?CNT", BC3_PCNT}, {"?X", BC3_PK},
        {"?ORD", BC3_PORD}, {"R", -1},    {"", -1},      {"Y", BC3_Y},       {"Q", BC3_Q},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(fila_registro_bc3(c.nombre), c.fila);
    }
    EXPECT_STREQ(TABLA_REGISTROS_BC3[BC3_PORD].nombre, "?ORD");
    // ~M records are read in pass 2. The ~P maximum of 1000 is why the ~P with 999 separators
    // further down raises no warning.
    EXPECT_EQ(TABLA_REGISTROS_BC3[BC3_M].pasada, 2);
    EXPECT_EQ(TABLA_REGISTROS_BC3[BC3_P].maximo, 1000);
}

// A new reader starts with code page 437, one scope, and every record counter at 0.
TEST(fieBC3base, FreshReaderState)
{
    fieREG r;
    EXPECT_EQ(r.codigo_pagina(), 437);
    EXPECT_EQ(r.ambitos(), 1);
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i)
        EXPECT_EQ(r.contador(i), 0);
}

// Records come out by pass and, within a pass, in file order: V and C first, then T and D, then M,
// then ?K. linea counts the line ends before a record, so the header is 0 and the ~C that follows
// the two-line text is 4.
TEST(fieBC3base, RecordsGoOutPassByPassWithFieldsAndLines)
{
    Ccarpeta d;
    const std::string f =
        d.archivo("obra.bc3", std::string(CABECERA_ANSI) +
                                  "~M|P\\H|1\\|2|\\1\\2\\3\\4\\|\r\n" // line 1, pass 2
                                  "~T|H|Texto\r\nlargo|\r\n" // line 2, pass 1, text over two lines
                                  "~C|H|m2|Hormig\xF3n|10.5|010116|0|\r\n" // line 4, pass 0
                                  "~?K|x|\r\n"                             // line 5, pass 3
                                  "~D|P|H\\1\\2\\|\r\n");                  // line 6, pass 1
    Csalida s;
    Clector r;
    ASSERT_EQ(prueba_bc3::lee(r, {f}), 0) << ultimo_error;
    std::vector<std::string> nombres;
    for (const auto& v : r.vistos)
        nombres.push_back(v.registro);
    EXPECT_EQ(nombres, (std::vector<std::string>{"V", "C", "T", "D", "M", "?K"}));

    const prueba_bc3::Cvisto& c = r.vistos[1];
    EXPECT_EQ(c.fila, BC3_C);
    EXPECT_EQ(c.linea, 4);
    EXPECT_EQ(c.campos,
              (std::vector<std::string>{"H", "m2", "Hormig\xF3n", "10.5", "010116", "0"}));
    EXPECT_EQ(r.vistos[2].linea, 2);
    EXPECT_EQ(r.vistos[2].campos, (std::vector<std::string>{"H", "Texto\r\nlargo"}));
    EXPECT_EQ(r.vistos[3].linea, 6);
    EXPECT_EQ(r.vistos[4].linea, 1);
    EXPECT_EQ(r.vistos[5].linea, 5);
    EXPECT_EQ(r.contador(BC3_C), 1);
    EXPECT_EQ(r.aplicados(BC3_M), 1);
    // Nothing is logged for a file whose records are all well formed.
    EXPECT_EQ(s.texto(), "");
}

// The log numbers lines from 1, one more than linea. Too few separators and an unknown record are
// errors, while the other faults are warnings. Cx, c and the ~C with trailing data all still count
// as ~C, which gives 3.
TEST(fieBC3base, LogLinesOfRecordFaults)
{
    Ccarpeta d;
    const std::string f =
        d.archivo("t.bc3", std::string("basura\r\n") + CABECERA_ANSI +
                               "~R|x|\r\n"      // line 2: unknown
                               "~Cx|A|u|r|\r\n" // line 3: taken as C
                               "~c|B|u|r|\r\n"  // line 4: lower case
                               "~W|a|b|\r\n"    // line 5: 3 > 2
                               "~P|" +
                               std::string(998, '|') +
                               "\r\n"                 // line 6: 999, no warning
                               "~T|A|\r\n"            // line 7: 2 < 3
                               "~C|D|u|r|resto\r\n"); // line 8: data after the last |
    Csalida s;
    Clector r;
    ASSERT_EQ(prueba_bc3::lee(r, {f}), 0);
    const std::vector<std::string> l = s.lineas();
    const std::vector<std::string> esperadas = {
        "AVISO: t·1     ~·0\tDatos incorrectos al comienzo del archivo (basura)",
        "ERROR: t·3     ~R·0\tRegistro desconocido",
        "AVISO: t·4     ~CX·0\tRegistro incorrecto o no estándar (Cx)",
        "AVISO: t·5     ~C·0\tRegistro incorrecto o no estándar (c)",
        "AVISO: t·6     ~W·0\tSeparadores '|' excesivos (3 > 2)",
        "ERROR: t·8     ~T·0\tSeparadores '|' insuficientes (2 < 3)",
        "AVISO: t·9     ~C·0\tDatos incorrectos al final del registro (resto)",
    };
    EXPECT_EQ(todas(l), todas(esperadas));
    EXPECT_EQ(r.contador(BC3_C), 3);
    EXPECT_EQ(r.contador(BC3_P), 1);
}

// A lone LF or a lone CR inside a field is turned into CR LF. Byte 7 is replaced by the same byte
// that bad code characters get, and everything after ctrl-Z is dropped, leaving the ~T of C with
// two fields. Each kind of line-end fault is logged once per file, so the ~T of E adds no line.
TEST(fieBC3base, LineEndsRepairedAndLoggedOncePerFile)
{
    Ccarpeta d;
    const std::string f = d.archivo("t.bc3", std::string(CABECERA_ANSI) +
                                                 "~T|A|uno\ndos\ntres|\r\n"
                                                 "~T|B|cuatro\rcinco|\r\n"
                                                 "~T|C|seis\x07siete|\x1a basura tras ctrl-z|\r\n"
                                                 "~T|E|ocho\nnueve|\r\n");
    Csalida s;
    Clector r;
    ASSERT_EQ(prueba_bc3::lee(r, {f}), 0);
    ASSERT_EQ(r.vistos.size(), 5u);
    EXPECT_EQ(r.vistos[1].campos[1], "uno\r\ndos\r\ntres");
    EXPECT_EQ(r.vistos[2].campos[1], "cuatro\r\ncinco");
    EXPECT_EQ(r.vistos[3].campos, (std::vector<std::string>{"C", "seis\xB6siete"}));
    EXPECT_EQ(r.vistos[4].campos[1], "ocho\r\nnueve");
    // The line count still counts the lone LFs.
    EXPECT_EQ(r.vistos[2].linea, 4);
    EXPECT_EQ(r.vistos[4].linea, 6);
    const std::vector<std::string> l = s.lineas();
    ASSERT_EQ(l.size(), 3u) << s.texto();
    EXPECT_EQ(l[0], "ERROR: t·2     ~T·0\tEncontrado carácter ASCII-10 sin su ASCII-13 "
                    "correspondiente (T|A|uno dos tres| "); // messages are cut at 80
    EXPECT_EQ(l[1], "ERROR: t·5     ~T·0\tEncontrado carácter ASCII-13 sin su ASCII-10 "
                    "correspondiente (T|B|cuatro cinco| ");
    EXPECT_EQ(l[2], "ERROR: t·6     ~T·0\tEncontrado carácter incorrecto ASCII(7)");
}

// Two readings of the same file show how counters and answers from the record operation steer the
// reader.
TEST(fieBC3base, SkippedKindsAndStatusesOfTheRecordOperation)
{
    Ccarpeta d;
    const std::string f = d.archivo("t.bc3", std::string(CABECERA_ANSI) +
                                                 "~C|A|u|r|\r\n~C|B|u|r|\r\n~T|A|x|\r\n~T|B|y|\r\n"
                                                 "~D|A|B\\1\\1\\|\r\n");
    {
        // A negative counter skips its kind and counts further below 0.
        Clector r;
        r.pon_contador(BC3_T, -1);
        r.indice_especial = 2; // the second ~C
        r.respuesta_especial = BC3_NO_APLICADO;
        ASSERT_EQ(prueba_bc3::lee(r, {f}), 0);
        // Each skipped ~T takes the counter one further below 0: starting from -1, two records
        // bring it to -3.
        EXPECT_EQ(r.contador(BC3_T), -3);
        EXPECT_EQ(r.contador(BC3_C), 2);
        EXPECT_EQ(r.aplicados(BC3_C), 1); // not applied is not counted
        EXPECT_EQ(r.aplicados(BC3_D), 1);
        // The not-applied ~C is still seen, so vistos holds V, both ~C and the ~D.
        EXPECT_EQ(r.vistos.size(), 4u);
    }
    {
        // Any other answer ends the reading with it, and that record is not applied.
        Clector r;
        r.indice_especial = 1;
        r.respuesta_especial = -5;
        EXPECT_EQ(prueba_bc3::lee(r, {f}), -5);
        EXPECT_EQ(r.vistos.size(), 2u);
        EXPECT_EQ(r.aplicados(BC3_C), 0);
        // The reading ended in pass 0, so no ~T was reached and the T counter stays 0.
        EXPECT_EQ(r.contador(BC3_T), 0);
    }
}

// Each case writes one ~C after the given header and compares its summary field after conversion
// to 1252, plus the single log line the case expects. With no header, an empty character set field
// or an unknown one, the bytes are read as in the 850 case. A declared character set that the
// content contradicts is replaced with a warning.
TEST(fieBC3base, CharacterSetsOfTheHeader)
{
    struct Caso {
        const char* id;
        std::string cabecera;
        std::string campo;     // bytes of the ~C summary in the file
        std::string esperado;  // in 1252
        const char* linea_log; // "" when nothing is logged
    };
    const Caso casos[] = {
        {"sin ~V: 850", "", "\xA4\x82", "\xF1\xE9", ""},
        {"vacío: 850", "~V|P|FIEBDC-3/2016|x|||\r\n", "\xA4\x9B", "\xF1\xF8", ""},
        {"850", "~V|P|FIEBDC-3/2016|x||850|\r\n", "\xA4", "\xF1", ""},
        {"437", "~V|P|FIEBDC-3/2016|x|| 437 |\r\n", "\xA4\x9B", "\xF1\xA2", ""},
        {"ANSI", "~V|P|FIEBDC-3/2016|x||ansi|\r\n", "\xF1\x80", "\xF1\x80", ""},
        {"UTF-8 declarado", "~V|P|FIEBDC-3/2016|x||UTF-8|\r\n", "\xC3\xB1\xE2\x82\xAC", "\xF1\x80",
         ""},
        {"ANSI con UTF-8", "~V|P|FIEBDC-3/2016|x||ANSI|\r\n", "\xC3\xB1\xE2\x80\x94", "\xF1\x97",
         "AVISO: t·1     ~V·6\tSe declara ANSI pero el contenido es UTF-8: se lee como UTF-8"},
        {"sin ~V con UTF-8", "", "\xC3\xB1", "\xF1",
         "AVISO: t·1     ~C·1\tNo se declara juego de caracteres y el contenido es UTF-8: se lee "
         "como UTF-8"},
        {"UTF-8 que no lo es", "~V|P|FIEBDC-3/2016|x||UTF8|\r\n", "\xF1", "\xF1",
         "AVISO: t·1     ~V·6\tSe declara UTF-8 pero el contenido no lo es: se lee como ANSI"},
        {"cabecera cortada", "~V|P|FIEBDC-3/2016|x||ANSI\r\n", "\xF1", "\xF1",
         "AVISO: t·1     ~V·0\tDatos incorrectos al final del registro (ANSI)"},
        {"incorrecto", "~V|P|FIEBDC-3/2016|x||EBCDIC|\r\n", "\xA4", "\xF1",
         "ERROR: t·1     ~V·6\tJuego de caracteres incorrecto (EBCDIC)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Ccarpeta d;
        const std::string f = d.archivo("t.bc3", c.cabecera + "~C|A|u|" + c.campo + "|\r\n");
        Csalida s;
        Clector r;
        ASSERT_EQ(prueba_bc3::lee(r, {f}), 0);
        ASSERT_FALSE(r.vistos.empty());
        EXPECT_EQ(r.vistos.back().campos.at(2), c.esperado);
        const std::vector<std::string> l = s.lineas();
        if (*c.linea_log) {
            ASSERT_EQ(l.size(), 1u) << s.texto();
            EXPECT_EQ(l[0], c.linea_log);
        } else
            EXPECT_EQ(s.texto(), "");
    }
}

// Two files are read together, each keeping the character set of its own header, or the default
// when it has none.
TEST(fieBC3base, EachFileKeepsItsOwnCharacterSetAcrossPasses)
{
    Ccarpeta d;
    // a's ~T is not its last record: the reader still holds a's block when it opens b.
    const std::string a =
        d.archivo("a.bc3", "~V|P|FIEBDC-3/2016|x||ANSI|\r\n~T|A|\xF1|\r\n~C|Z|u|r|\r\n");
    // b's ~T starts at the same offset as a's.
    const std::string b = d.archivo("b.bc3", "~C|B|u|Resumen|\r\n~C|B2|u|r|\r\n~T|B|\xA4|\r\n");
    Csalida s;
    Clector r;
    ASSERT_EQ(prueba_bc3::lee(r, {a, b}), 0);
    std::vector<std::string> orden;
    for (const auto& v : r.vistos)
        orden.push_back(v.registro + std::to_string(v.archivo));
    // Pass 0 of every file before pass 1 of any.
    EXPECT_EQ(orden, (std::vector<std::string>{"V0", "C0", "C1", "C1", "T0", "T1"}));
    EXPECT_EQ(r.vistos[4].campos, (std::vector<std::string>{"A", "\xF1"}));
    EXPECT_EQ(r.vistos[5].campos, (std::vector<std::string>{"B", "\xF1"})); // b: no header, 850
}

// The year comes from the version text, and two digits are read as 19xx. The case of the letters
// is ignored, and anything else gives 0. Year 2003 uses the older coefficient layout, while 2002
// and 2004 use the modern one. The 2007 layout applies from 2007 on.
TEST(fieBC3base, VersionOfTheHeaderChoosesTheCoefficientsLayout)
{
    struct Caso {
        const char* version;
        int anio;
        bool moderno;
        bool formato_2007;
    };
    const Caso casos[] = {
        {"FIEBDC-3/95", 1995, false, false},
        {"FIEBDC-3/98\\180900", 1998, false, false},
        {"FIEBDC-3/2002", 2002, true, false},
        {"FIEBDC-3/2003", 2003, false, false},
        {"FIEBDC-3/2004", 2004, true, false},
        {"FIEBDC-3/2007", 2007, true, true},
        {"FIEBDC-3/2020\\15062023", 2020, true, true},
        {"fiebdc-3/2016", 2016, true, true},
        {"otra cosa", 0, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.version);
        Ccarpeta d;
        const std::string f =
            d.archivo("t.bc3", std::string("~V|P|") + c.version + "|x||ANSI|\r\n");
        Clector r;
        ASSERT_EQ(prueba_bc3::lee(r, {f}), 0);
        EXPECT_EQ(r.anio_version(), c.anio);
        EXPECT_EQ(r.k_formato_moderno(), c.moderno);
        EXPECT_EQ(r.k_formato_2007(), c.formato_2007);
    }
}

// Blanks around a field are removed, so "A " gives "A" and "  " gives an empty field. A trailing
// backslash followed only by blanks gives no further subfield. The CR LF after X ends the record,
// so the later | is never reached and further calls keep returning null. numero_campo ends at 3,
// the fields taken with '|'.
TEST(fieBC3base, FieldsAndSubfields)
{
    fieBC3base r;
    char texto[] = "A \\B\\\\C;D\\ |  |X\r\n|\r\n";
    char* p = texto;
    char* f = r.campo(p, '|');
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(r.numero_campo(), 1);
    std::vector<std::string> sub;
    while (char* s = r.campo(f, '\\'))
        sub.emplace_back(s);
    EXPECT_EQ(sub, (std::vector<std::string>{"A", "B", "", "C;D"}));
    char* g = r.campo(p, '|');
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g, "");
    EXPECT_STREQ(r.campo(p, '|'), "X");
    EXPECT_EQ(r.campo(p, '|'), nullptr);
    EXPECT_EQ(r.campo(p, '|'), nullptr);
    EXPECT_EQ(r.numero_campo(), 3);
}

// An empty date gives 0 with no log. Six digits are read day, month, year, with a two-digit year
// of 80 or more going to 19xx and anything below to 20xx. Five digits have a one-digit day, eight
// have a full year, and spaces are ignored. Every refused date gives -1 and a log line.
TEST(fieBC3base, DateValidation)
{
    struct Caso {
        const char* texto;
        int32_t fecha;
        const char* log;
    };
    const Caso casos[] = {
        {"", 0, ""},
        {"010180", 19800101, ""},
        {"010179", 20790101, ""},
        {"000000", 20000000, ""},
        {"10116", 20160101, ""},
        {"15032023", 20230315, ""},
        {" 29 0224", 20240229, ""},
        {"290223", -1, "Día incorrecto (290223)"},
        {"310202", -1, "Día incorrecto (310202)"},
        {"011380", -1, "Mes incorrecto (011380)"},
        {"01/01/20", -1, "Fecha con caracteres incorrectos ASCII(47) 01/01/20"},
        {"123456789012", -1, "Día incorrecto (123456789012)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Csalida s;
        fieBC3base r;
        std::string t = c.texto;
        EXPECT_EQ(r.valida_fecha(t.data()), c.fecha);
        const std::string log = s.texto();
        if (*c.log)
            EXPECT_NE(log.find(std::string("\t") + c.log + "\r\n"), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
}

// Spaces are removed from the code in place. An empty code and one longer than 20 characters give
// 0 and are left as they are. A refused character is replaced in place by the byte shown and
// logged with its number, and the result is -1. Whether % and the high byte 193 pass depends on
// estricto, as the cases show.
TEST(fieBC3base, CodeValidation)
{
    struct Caso {
        const char* id;
        const char* codigo;
        bool estricto;
        int resultado;
        const char* queda;
        const char* log;
    };
    const Caso casos[] = {
        {"1", "ABC.01#", false, 1, "ABC.01#", ""},
        {"2", " A B ", false, 1, "AB", ""},
        {"3", "", false, 0, "", "Código nulo"},
        {"4", "123456789012345678901", false, 0, "123456789012345678901", "Código demasiado largo"},
        {"5", "12345678901234567890", false, 1, "12345678901234567890", ""},
        {"6", "%CI", true, 1, "%CI", ""},
        {"7", "%CI&", true, -1, "%CI\xB6", "Código con caracteres incorrectos ASCII(38) %CI&"},
        {"8", "%CI", false, -1,
         "\xB6"
         "CI",
         "Código con caracteres incorrectos ASCII(37) %CI"},
        {"9",
         "\xC1"
         "B",
         false, 1,
         "\xC1"
         "B",
         ""},
        {"10",
         "\xC1"
         "B",
         true, -1,
         "\xB6"
         "B",
         "Código con caracteres incorrectos ASCII(193) \xC1"
         "B"},
        {"11",
         "\xD1"
         "u\xB7"
         "x",
         true, 1,
         "\xD1"
         "u\xB7"
         "x",
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Csalida s;
        fieBC3base r;
        std::string t = c.codigo;
        EXPECT_EQ(r.valida_codigo(t.data(), c.estricto), c.resultado);
        EXPECT_STREQ(t.c_str(), c.queda);
        const std::string log = s.texto();
        if (*c.log)
            EXPECT_NE(log.find(std::string("\t") + c.log + "\r\n"), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
}

// An empty number gives 0. An entero number refuses a decimal point, and spaces inside a whole
// number are accepted. A comma, a trailing sign and the exponent form 1.5e3 are refused. The log
// stays empty exactly when the result is not negative.
TEST(fieBC3base, NumberAndTextValidation)
{
    struct Caso {
        const char* texto;
        bool entero;
        int resultado;
    };
    const Caso numeros[] = {
        {"", false, 0},      {"12.5", false, 1},   {"-3", true, 1},
        {"+1e-3", false, 1}, {"1.5e3", false, -1}, {"3-", false, -1},
        {"1.5", true, -1},   {"1,5", false, -1},   {" 1 000 ", true, 1},
    };
    for (const Caso& c : numeros) {
        SCOPED_TRACE(c.texto);
        Csalida s;
        fieBC3base r;
        std::string t = c.texto;
        EXPECT_EQ(r.valida_numero(t.data(), c.entero), c.resultado);
        EXPECT_EQ(s.texto().empty(), c.resultado >= 0);
    }
    Csalida s;
    fieBC3base r;
    std::string t = "a\r\nb\tc";
    // The plain text check accepts CR, LF and tab. The strict check replaces each CR and LF with
    // the marker byte, keeps the tab and returns -1. An empty text gives 0.
    EXPECT_EQ(r.valida_texto(t.data(), false), 1);
    EXPECT_EQ(comprueba_texto_estricto(t.data(), r), -1);
    EXPECT_EQ(t, "a\xB6\xB6"
                 "b\tc");
    EXPECT_NE(s.texto().find("\tTexto con caracteres incorrectos ASCII(13) a  b c"),
              std::string::npos)
        << s.texto();
    std::string vacio;
    EXPECT_EQ(r.valida_texto(vacio.data(), true), 0);
}

// Empty files, files with binary bytes, 50 MiB of seeded random bytes and text with no ~ records
// each stop with a message that starts as shown, before any record is seen. A missing file also
// fails.
TEST(fieBC3base, FilesThatAreNoFiebdcEndWithAClearMessage)
{
    Ccarpeta d;
    std::mt19937 azar(7);
    std::string aleatorio(50u << 20, '\0');
    for (char& c : aleatorio)
        c = static_cast<char>(azar());
    struct Caso {
        const char* id;
        std::string bytes;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"vacío", "", "El archivo está vacío"},
        {"binario", std::string("~V|\0\0\x01\x02|", 9) + std::string(100, '\x03'),
         "El archivo no es FIEBDC-3: contiene datos binarios"},
        {"50 MB al azar", aleatorio, "El archivo no es FIEBDC-3: contiene datos binarios"},
        {"texto sin registros", "Esto no es un presupuesto\r\n",
         "El archivo no contiene ningún registro FIEBDC-3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const std::string f = d.archivo("x.bc3", c.bytes);
        Csalida s;
        Clector r;
        EXPECT_NE(prueba_bc3::lee(r, {f}), 0);
        EXPECT_EQ(std::string(ultimo_error).rfind(c.mensaje, 0), 0u) << ultimo_error;
        EXPECT_TRUE(r.vistos.empty());
    }
    Clector r;
    EXPECT_NE(prueba_bc3::lee(r, {d.ruta() + "/no_existe.bc3"}), 0);
}

// The alphabet leaves out its terminating nul through sizeof - 1. The fixed seed makes the noise
// the same on every run, and the reading must end with 0 after more than 100 records.
TEST(fieBC3base, RandomTextReadsWithoutFault)
{
    // Printable noise full of separators: every record is cut and logged, nothing breaks.
    std::mt19937 azar(11);
    const char alfabeto[] = "~|\\;\r\nABC?KVx 0129.#%\xF1\xC3\xB1";
    std::string t;
    for (int i = 0; i < 200000; ++i)
        t += alfabeto[azar() % (sizeof alfabeto - 1)];
    Ccarpeta d;
    const std::string f = d.archivo("ruido.bc3", t);
    Csalida s;
    Clector r;
    EXPECT_EQ(prueba_bc3::lee(r, {f}), 0);
    EXPECT_GT(r.vistos.size(), 100u);
}

// One ~C is answered BC3_NO_APLICADO, so 1,200 are found but 1,199 are read. The Csalida is
// created only after the reading, so it catches nothing but the summary. Counts are printed with
// thousands separators.
TEST(fieBC3base, SummaryLines)
{
    Ccarpeta d;
    std::string t = CABECERA_ANSI;
    for (int i = 0; i < 1200; ++i)
        t += "~C|A" + std::to_string(i) + "|u|r|\r\n";
    t += "~?CNT|x|\r\n";
    const std::string f = d.archivo("t.bc3", t);
    Clector r;
    r.indice_especial = 3;
    r.respuesta_especial = BC3_NO_APLICADO;
    ASSERT_EQ(prueba_bc3::lee(r, {f}), 0);
    Csalida s;
    r.escribe_resumen();
    const std::string raya(80, '-');
    EXPECT_EQ(s.texto(), raya + "\r\n" +
                             "Encontrados los siguientes registros:\r\n"
                             // The channel ends the "\n" lines with CR LF.
                             "Registros 'V':        1     (leídos:       1)\r\n"
                             "Registros 'C':    1,200     (leídos:   1,199)\r\n"
                             "Registros '?CNT':     1     (leídos:       1)\r\n" +
                             raya + "\r\n");
}

// A stop requested before the reading ends it at once with BC3_INTERRUMPIDO and nothing seen.
// quita_parada clears the request so the next block starts clean.
TEST(fieBC3base, StopAskedByThePersonEndsTheReading)
{
    Ccarpeta d;
    const std::string f =
        d.archivo("t.bc3", std::string(CABECERA_ANSI) + "~C|A|u|r|\r\n~T|A|x|\r\n");
    Copciones_terminal o;
    o.barra = Cbarra_terminal::nunca;
    Cpersona_terminal p(o);
    Cinstala_persona instalada(p);
    {
        p.pide_parada();
        Clector r;
        EXPECT_EQ(prueba_bc3::lee(r, {f}), BC3_INTERRUMPIDO);
        EXPECT_TRUE(r.vistos.empty());
        p.quita_parada();
    }
    {
        // Asked during pass 0: the pass ends its records, the next progress call stops.
        struct Cpara : Clector {
            Cpersona_terminal* persona = nullptr;
            int lee(char* texto) override
            {
                // Asking for the stop while the ~V record is being read lets pass 0 finish its V
                // and C records. The stop then comes before the ~T of pass 1, so two records are
                // seen.
                if (fila() == BC3_V)
                    persona->pide_parada();
                return Clector::lee(texto);
            }
        } r;
        r.persona = &p;
        EXPECT_EQ(prueba_bc3::lee(r, {f}), BC3_INTERRUMPIDO);
        EXPECT_EQ(r.vistos.size(), 2u);
        p.quita_parada();
    }
}
