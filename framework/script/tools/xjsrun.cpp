// xjsrun FILE.xjs [args]: runs a script file on the script host and prints its output list,
// the host's state and the recorded error. The arguments reach the script as the array
// `argumentos`. "--limite MS" before the file limits the run's time.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "framework/sys/Archivo.h"

namespace
{
class Chost : public Cscript
{
public:
    void fin_ejecucion() override { m_fin = true; }
    bool m_fin = false;
};
} // namespace

int main(int argc, char** argv)
{
    int i = 1;
    int32_t limite = 0;
    if (i + 1 < argc && std::strcmp(argv[i], "--limite") == 0) {
        limite = std::atoi(argv[i + 1]);
        i += 2;
    }
    if (i >= argc) {
        std::fprintf(stderr, "uso: xjsrun [--limite MS] ARCHIVO.xjs [argumentos]\n");
        return 2;
    }
    std::string archivo = de_utf8(argv[i]);
    Clis codigo(1);
    if (arclee(archivo.c_str(), codigo) != 0) {
        std::fprintf(stderr, "%s\n", a_utf8(ultimo_error).c_str());
        return 2;
    }
    std::string preludio = "var argumentos=[";
    for (int k = i + 1; k < argc; ++k) {
        std::string a = de_utf8(argv[k]);
        Cdato d = Cdato::Cdato_texto(a.c_str());
        preludio += std::string(k > i + 1 ? "," : "") + d.literal_script();
    }
    preludio += "];";
    Chost host;
    host.pon_limite(limite);
    Cdato resultado;
    int r = host.ejecuta_archivo(archivo.c_str(), codigo.texto(), preludio.c_str(), nullptr,
                                 &resultado);
    std::fputs(a_utf8(host.salida.texto()).c_str(), stdout);
    std::printf("\n--\nestado: %d\nresultado: %d\nfin: %d\n", host.estado(), r, host.m_fin ? 1 : 0);
    if (*ultimo_error)
        std::printf("error: %s\n", a_utf8(ultimo_error).c_str());
    return r == 0 ? 0 : 1;
}
