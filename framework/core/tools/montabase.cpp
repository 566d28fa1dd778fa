// Builds the translation base "español.len" (with "español.log" and "prueba.len") from the
// program's sources.
//   montabase LISTA            LISTA names the output folder, then one source folder a line
//   montabase -r RAIZ SALIDA   every source folder under RAIZ (tests and build folders left out)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/basetra.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

bool se_salta(const std::filesystem::path& carpeta)
{
    const std::string n = carpeta.filename().string();
    return n.empty() || n[0] == '.' || n == "tests" || n == "bench" || n == "data" ||
           n.rfind("build", 0) == 0;
}

std::vector<std::string> carpetas_de(const std::filesystem::path& raiz)
{
    std::vector<std::string> carpetas;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(raiz, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        if (!it->is_directory(ec))
            continue;
        if (se_salta(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        carpetas.push_back(de_utf8(it->path().string()));
    }
    std::sort(carpetas.begin(), carpetas.end());
    return carpetas;
}

} // namespace

int main(int argc, char** argv)
{
    std::string camino;
    int r = 0;
    if (argc == 2) {
        camino = de_utf8(argv[1]);
        r = monta_base(camino);
    } else if (argc == 4 && std::strcmp(argv[1], "-r") == 0) {
        std::vector<std::string> carpetas{de_utf8(argv[3])};
        const std::vector<std::string> fuentes = carpetas_de(argv[2]);
        carpetas.insert(carpetas.end(), fuentes.begin(), fuentes.end());
        r = monta_base_carpetas(carpetas, camino);
    } else {
        std::fprintf(stderr, "%s\n",
                     a_utf8(LEN("Uso: montabase LISTA | montabase -r RAIZ SALIDA")).c_str());
        return 2;
    }
    if (r != 0) {
        if (r < 0)
            std::fprintf(stderr, "%s\n", a_utf8(ultimo_error).c_str());
        return 1;
    }
    std::printf("%s\n", a_utf8(camino).c_str());
    return 0;
}
