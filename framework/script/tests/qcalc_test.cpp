// End to end through the command-line evaluator.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "framework/core/utf8.h"

namespace
{

// The exit code stays -1 when qcalc cannot be started or does not exit normally.
struct Salida {
    std::string texto; // stdout, then stderr
    int estado;
};

/// Runs qcalc with the arguments (1252, quoted for the shell); its output back in 1252.
Salida qcalc(const std::string& argumentos)
{
    Salida s{"", -1};
    // CTest runs the tests in qcalc's folder.
    const std::string orden = "./qcalc " + a_utf8(argumentos) + " 2>&1";
    // popen runs through the shell, so the arguments use shell quoting; 2>&1 puts error lines in
    // the same stream after the results.
    if (FILE* f = ::popen(orden.c_str(), "r")) {
        char b[512];
        std::size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            s.texto.append(b, n);
        // Decoded once after every chunk is in, so a UTF-8 sequence split across two 512-byte
        // reads is still whole.
        s.texto = de_utf8(s.texto);
        const int r = ::pclose(f);
        s.estado = WIFEXITED(r) ? WEXITSTATUS(r) : -1;
    }
    return s;
}

} // namespace

// Each case runs one qcalc process whose formulas share a context, so a=2 feeds a*3. After an
// error the remaining formulas are skipped and the exit code is 1; no formula prints the usage and
// exits with 2.
TEST(Qcalc, EvaluatesEachFormulaInOneContext)
{
    struct Caso {
        const char* argumentos;
        const char* salida;
        int estado;
    };
    const Caso casos[] = {
        {"--formato 1 --traza 'x{2,2}=1,2,3,4' 'x[1,0]'",
         "\n3\nx[2,2] =  ....................... \"x{2,2}=1,2,3,4\"\r\n", 0},
        {"--separadores , . '2*(3,5+1,25)*0,4' 'max(1;2,5)' '1234,5*1'", "3,8\n2,5\n1.234,5\n", 0},
        {"--formato 2 --tipo 'max(1:2.5)' '7/2' '7%2' '\"a\"+1'",
         "d(-1) 2.5\nd(-1) 3.5\ni(-1) 1\ns(-1) a1\n", 0},
        {"--formato 1 --base1 'v{3}=4,5,6' 'v[3]'", "\n6\n", 0},
        {"--formato 1 'may(\"año\")'", "AÑO\n", 0},
        {"--formato 1 'a=2' 'a*3' '3*-2'", "2\n6\nERROR: 2º Operando incorrecto (3 * )\n", 1},
        {"--estricto --formato 1 'IF(1,2,3)'",
         "ERROR: Función desconocida o parámetros incorrectos (if) 3\n", 1},
        {"--formato 1 --traza '1+'",
         "ERROR: 2º Operando incorrecto (1 + )\r\n"
         "ERROR: 2º Operando incorrecto (1 + )\n",
         1},
        {"",
         "uso: qcalc [--formato 0|1|2] [--separadores DECIMAL MILES] [--estricto] [--base1] "
         "[--traza] [--tipo] FORMULA...\n",
         2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos);
        const Salida s = qcalc(c.argumentos);
        EXPECT_EQ(s.texto, c.salida);
        EXPECT_EQ(s.estado, c.estado);
    }
}
