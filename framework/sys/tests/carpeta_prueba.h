// A private temporary folder for one test, removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CarpetaPrueba
{
public:
    CarpetaPrueba()
    {
        std::string plantilla = (std::filesystem::temp_directory_path() / "cubrel_XXXXXX").string();
        char* hecha = ::mkdtemp(plantilla.data());
        m_ruta = hecha ? hecha : "";
    }
    ~CarpetaPrueba()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_ruta, ec);
    }
    CarpetaPrueba(const CarpetaPrueba&) = delete;
    CarpetaPrueba& operator=(const CarpetaPrueba&) = delete;

    /// The folder (UTF-8, which for ASCII names is also the 1252 text).
    const std::string& ruta() const { return m_ruta; }
    /// Path of a name inside the folder.
    std::string operator/(const std::string& nombre) const { return m_ruta + "/" + nombre; }
    /// Writes a file (bytes as given) at a UTF-8 name inside the folder.
    void escribe(const std::string& nombre, const std::string& bytes) const
    {
        std::filesystem::path p = std::filesystem::path(m_ruta) / nombre;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    /// Reads a whole file at a UTF-8 name inside the folder.
    std::string lee(const std::string& nombre) const
    {
        std::ifstream f(std::filesystem::path(m_ruta) / nombre, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

private:
    std::string m_ruta;
};
