/*
 * Derives and splits the computed fields of an entity table and keeps per-relation caches for the
 * two relation tables. Ctabent builds address texts from a stored address, a locality label and a
 * province label, and bank texts from a bank label, branch, branch address and account, with
 * control digits from digitos_ccc; its graba_descriptor takes the same texts apart and writes the
 * stored fields and labels. Ctabrelcon and Ctabrellin cache the two keys of the relation last
 * asked about, plus fields of their concepts read from "con", and empty that cache after a reopen
 * or a key write.
 */
#include "app/db/Ctabent.h"

#include <string>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "app/db/esquema.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"

namespace
{

// Label types looked up in "rot" for localities, provinces and banks.
constexpr int32_t ROTULO_LOCALIDAD = 30;
constexpr int32_t ROTULO_PROVINCIA = 33;
constexpr int32_t ROTULO_BANCO = 40;

// Trims blanks, tabs and line ends at both ends; an all-blank text gives an empty string.
std::string recorta_ent(const std::string& t)
{
    const size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
}

std::string texto_de(const Cdato& d)
{
    return d.texto() ? d.texto() : "";
}

// Compares only the prefix's length, so "_dir2" starts with "_dir"; a null name never matches.
bool empieza(const char* nombre, const char* prefijo)
{
    return nombre &&
           compara_texto(nombre, prefijo, 1, static_cast<int>(std::string(prefijo).size())) == 0;
}

bool solo_digitos(const std::string& t, size_t n)
{
    return t.size() == n && t.find_first_not_of("0123456789") == std::string::npos;
}

// Expects ten digit characters; each is weighted by its place, the sum is taken modulo 11 and 11
// minus that remainder is the digit, with 11 made 0 and 10 made 1: a sum of 30 leaves 8 and gives
// 3, 22 gives 0, 23 gives 1.
int digito_ccc(const std::string& diez)
{
    static const int PESOS[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += (diez[static_cast<size_t>(i)] - '0') * PESOS[i];
    const int d = 11 - suma % 11;
    return d == 11 ? 0 : d == 10 ? 1 : d;
}

} // namespace

// The first digit comes from "00" followed by the eight entity-and-office digits, the second from
// the ten account digits; input not exactly eight and ten digits gives an empty text.
std::string digitos_ccc(const std::string& entidad_oficina, const std::string& cuenta)
{
    if (!solo_digitos(entidad_oficina, 8) || !solo_digitos(cuenta, 10))
        return {};
    return std::to_string(digito_ccc("00" + entidad_oficina)) + std::to_string(digito_ccc(cuenta));
}

// Ctabent

Ctabent::Ctabent(Cbasedatos& bd, const Cdeftab& def, int32_t tipo)
    : Ctabext(bd, def), m_tipo_concepto(tipo)
{
    tipo_documento = DOC_ENTIDAD;
}

int Ctabent::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre;
    // Stored fields go straight to the base; only computed ones are handled here, and a computed
    // name not matched below goes to the base as well.
    if (!campo.calculado())
        return Ctabla::valor_descriptor(clave, campo, valor);
    valor.libera();
    Ctabla* con = base().busca_tabla("con");
    Ctabla* rot = base().busca_tabla("rot");
    // _cla reads the class of the concept with the same key as this entity; without a "con" table
    // the value stays empty.
    if (compara_texto(n, "_cla", 1) == 0)
        return con ? con->lee_valor("cla", clave, valor) : 0;
    if (empieza(n, "_dir")) {
        // The suffix after "_dir" picks a numbered address: "_dir2" reads dir2, dirloc2 and
        // dirpro2.
        const std::string sufijo = n + 4;
        Cdato d;
        if (const int e = lee_valor(("dir" + sufijo).c_str(), clave, d))
            return e;
        std::string texto = texto_de(d);
        // An empty secondary address shows the main one by calling this method again for "_dir";
        // an empty main address goes on to be built as usual.
        if (texto.empty() && !sufijo.empty()) {
            Ccampo* principal = busca_campo("_dir");
            return principal ? valor_descriptor(clave, *principal, valor) : 0;
        }
        Cdato loc, pro;
        (void)lee_valor(("dirloc" + sufijo).c_str(), clave, loc);
        (void)lee_valor(("dirpro" + sufijo).c_str(), clave, pro);
        std::string res_loc;
        if (rot && loc.entero() != 0) {
            std::string cod = rot->texto_clave1(loc.entero());
            const char* r = rot->lee_resumen(loc.entero());
            res_loc = r ? r : "";
            // Only the parts of the locality's code and summary before any '/' are shown, on a new
            // line after the address, as in "C/ Mayor 3" then "28001 Alcalá".
            cod = cod.substr(0, cod.find('/'));
            texto +=
                formatea("\r\n%s %s", cod.c_str(), res_loc.substr(0, res_loc.find('/')).c_str());
        }
        if (rot && pro.entero() != 0) {
            const char* r = rot->lee_resumen(pro.entero());
            const std::string res_pro = r ? r : "";
            // The province is added in parentheses only when its summary differs from the
            // locality's, so a locality named like its province shows the name once.
            if (compara_texto(res_pro.c_str(), res_loc.c_str(), 1) != 0)
                texto += formatea(" (%s)", res_pro.c_str());
        }
        return valor.pon_texto(texto.c_str());
    }
    if (compara_texto(n, "_ban", 1) == 0 || compara_texto(n, "_banctl", 1) == 0 ||
        compara_texto(n, "_banccc", 1) == 0) {
        Cdato banide, suc, dir, cue;
        (void)lee_valor("banide", clave, banide);
        // Without a bank, all three names give an empty value, whatever branch or account is
        // stored.
        if (banide.entero() == 0)
            return 0;
        (void)lee_valor("bansuc", clave, suc);
        (void)lee_valor("bandir", clave, dir);
        (void)lee_valor("bancue", clave, cue);
        const std::string cod_banco = rot ? rot->texto_clave1(banide.entero()) : "";
        if (compara_texto(n, "_ban", 1) == 0) {
            const char* r = rot ? rot->lee_resumen(banide.entero()) : nullptr;
            const std::string banco = formatea("%s \xB7 %s", cod_banco.c_str(), r ? r : "");
            // _ban gives "code · bank|branch·address|account", the form graba_descriptor splits on
            // '|' and the middle dot.
            return valor.pon_texto(formatea("%s|%s\xB7%s|%s", banco.c_str(), texto_de(suc).c_str(),
                                            texto_de(dir).c_str(), texto_de(cue).c_str()));
        }
        // Control digits need both branch and account, and digitos_ccc further needs bank code
        // plus branch to be eight digits and the account ten.
        if (texto_de(suc).empty() || texto_de(cue).empty())
            return 0;
        const std::string ctl = digitos_ccc(cod_banco + texto_de(suc), texto_de(cue));
        if (compara_texto(n, "_banctl", 1) == 0)
            return ctl.empty() ? 0 : valor.pon_texto(ctl.c_str());
        // _banccc always gives bank, branch, control and account separated by spaces; with
        // unusable digits the control part is empty and two spaces meet.
        return valor.pon_texto(formatea("%s %s %s %s", cod_banco.c_str(), texto_de(suc).c_str(),
                                        ctl.c_str(), texto_de(cue).c_str()));
    }
    return Ctabla::valor_descriptor(clave, campo, valor);
}

int Ctabent::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre;
    Ctabla* con = base().busca_tabla("con");
    Ctabla* rot = base().busca_tabla("rot");
    if (!campo.calculado()) {
        if (const int e = Ctabla::graba_descriptor(ide, campo, valor))
            return e;
        // A locality fills its province: the label of type 33 whose code is the first
        // two characters of the locality's code.
        if (empieza(n, "dirloc") && valor.entero() != 0 && rot) {
            // dirloc2 fills dirpro2, as the suffix after "dirloc" is kept for the province field;
            // a code under two characters, or no province with that prefix, leaves the province as
            // it was.
            const std::string cod = rot->texto_clave1(valor.entero());
            if (cod.size() < 2)
                return 0;
            const int32_t pro =
                rot->busca_clave2(ROTULO_PROVINCIA, cod.substr(0, 2).c_str(), BUSCA);
            if (pro != 0) {
                // The province write runs under a Csilencio and its result is dropped, so the
                // locality write, already done, still returns 0.
                Csilencio silencio;
                (void)graba_campo_ide(ide, ("dirpro" + std::string(n + 6)).c_str(),
                                      Cdato::Cdato_entero(pro));
            }
        }
        return 0;
    }
    // _cla writes the class of the concept with the same ide; without "con" nothing is written and
    // 0 is returned.
    if (compara_texto(n, "_cla", 1) == 0)
        return con ? con->modifica_campo(ide, "cla", valor, nullptr) : 0;
    if (empieza(n, "_dir")) {
        const std::string sufijo = n + 4;
        // The typed address's last line is read as a locality: its first word is looked up as a
        // locality code and, when found, written to dirloc with the same suffix.
        std::string texto = recorta_ent(texto_de(valor));
        const size_t salto = texto.find_last_of('\n');
        if (salto != std::string::npos && rot) {
            const std::string ultima = recorta_ent(texto.substr(salto + 1));
            const std::string codigo = ultima.substr(0, ultima.find(' '));
            const int32_t loc = rot->busca_clave2(ROTULO_LOCALIDAD, codigo.c_str(), BUSCA);
            if (loc != 0) {
                Cdato v = Cdato::Cdato_entero(loc);
                if (const int e = modifica_campo(ide, ("dirloc" + sufijo).c_str(), v, nullptr))
                    return e;
            }
            // The last line leaves the stored address whether or not it named a locality: "C/
            // Mayor 3\r\n28001 Alcalá" stores "C/ Mayor 3"; a text without a line break is stored
            // whole and the locality is untouched.
            texto = recorta_ent(texto.substr(0, salto));
        }
        Cdato v = Cdato::Cdato_texto(texto.c_str());
        return modifica_campo(ide, ("dir" + sufijo).c_str(), v, nullptr);
    }
    if (compara_texto(n, "_ban", 1) == 0) {
        const std::string texto = recorta_ent(texto_de(valor));
        const size_t b1 = texto.find('|');
        // A text without '|' writes nothing and still returns 0.
        if (b1 == std::string::npos)
            return 0;
        const size_t b2 = texto.find('|', b1 + 1);
        const std::string banco = texto.substr(0, b1);
        const std::string sucursal =
            texto.substr(b1 + 1, b2 == std::string::npos ? std::string::npos : b2 - b1 - 1);
        // Without a second '|' everything after the first is the branch part and the account is
        // empty.
        const std::string cuenta = b2 == std::string::npos ? std::string() : texto.substr(b2 + 1);
        const size_t p = banco.find('\xB7');
        const std::string cod = recorta_ent(banco.substr(0, p));
        const std::string res =
            p == std::string::npos ? std::string() : recorta_ent(banco.substr(p + 1));
        int32_t banide = 0;
        if (rot && !cod.empty()) {
            // A bank code not found is created as a bank label and given the summary after the
            // middle dot; an existing bank keeps its summary, and an empty code or a missing "rot"
            // table stores bank 0.
            banide = rot->busca_clave2(ROTULO_BANCO, cod.c_str(), BUSCA);
            if (banide == 0 &&
                (banide = rot->busca_clave2(ROTULO_BANCO, cod.c_str(), BUSCA_CREA)) != 0 &&
                !res.empty())
                (void)rot->pon_resumen(banide, res.c_str());
        }
        const size_t q = sucursal.find('\xB7');
        const auto pon = [&](const char* campo_nombre, Cdato v) {
            return modifica_campo(ide, campo_nombre, v, nullptr);
        };
        // The four fields are written in order and the first failure stops the rest, so earlier
        // fields may already be changed.
        if (const int e = pon("banide", Cdato::Cdato_entero(banide)))
            return e;
        if (const int e =
                pon("bansuc", Cdato::Cdato_texto(recorta_ent(sucursal.substr(0, q)).c_str())))
            return e;
        if (const int e =
                pon("bandir",
                    Cdato::Cdato_texto(
                        q == std::string::npos ? "" : recorta_ent(sucursal.substr(q + 1)).c_str())))
            return e;
        return pon("bancue", Cdato::Cdato_texto(recorta_ent(cuenta).c_str()));
    }
    // Other computed names, _banctl and _banccc among them, go to the base class.
    return Ctabla::graba_descriptor(ide, campo, valor);
}

namespace
{

// The caches of the two relation classes hold the relation's ide in place 0 and are emptied
// when another relation is asked for.
template <size_t N>
void toma_relacion(std::array<int32_t, N>& cache, int32_t ide)
{
    // -1 marks a place not read yet, so a stored value of -1 is read again on every call.
    if (cache[0] != ide) {
        cache.fill(-1);
        cache[0] = ide;
    }
}

// Key `clave` (1 or 2) of relation `ide`, kept in the place of the same number.
template <size_t N>
int32_t clave_relacion(Ctabla& t, std::array<int32_t, N>& cache, int32_t ide, int clave)
{
    // Relation 0 gives 0 and leaves the cache as it was.
    if (ide == 0)
        return 0;
    toma_relacion(cache, ide);
    int32_t& v = cache[static_cast<size_t>(clave)];
    if (v == -1)
        v = clave == 1 ? t.entero_clave1(ide) : t.entero_clave2(ide);
    return v;
}

// A field of the concept of key `clave` (1 or 2) of relation `ide`, kept in place `lugar`.
template <size_t N>
int32_t del_concepto(Ctabla& t, std::array<int32_t, N>& cache, int32_t ide, size_t lugar, int clave,
                     const char* campo)
{
    if (ide == 0)
        return 0;
    // Reading the key first also claims the cache for this relation; the concept's field then goes
    // to lugar, which must lie after the two key places.
    const int32_t concepto = clave_relacion(t, cache, ide, clave);
    int32_t& v = cache[lugar];
    if (v == -1) {
        Ctabla* con = t.base().busca_tabla("con");
        // Without a "con" table the field counts as 0, and that 0 is kept.
        v = con ? con->lee_campo_ide_dato(concepto, campo).entero() : 0;
    }
    return v;
}

} // namespace

// Ctabrelcon

Ctabrelcon::Ctabrelcon(Cbasedatos& bd, const Cdeftab& def) : Ctabrel(bd, def, true)
{
    tipo_documento = DOC_RELACION_CONCEPTO;
}

int Ctabrelcon::reabre()
{
    // vacia runs before the reopen, as the cached values come from stored rows.
    vacia();
    return Ctabrel::reabre();
}

int Ctabrelcon::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const int e = Ctabrel::graba_descriptor(ide, campo, valor);
    // Only a successful write to the first key field empties the cache here.
    if (e == 0 && clave1() && compara_texto(campo.nombre, clave1(), 1) == 0)
        vacia();
    return e;
}

int32_t Ctabrelcon::clave1_actual(int32_t ide)
{
    return clave_relacion(*this, m_cache, ide, 1);
}

int32_t Ctabrelcon::clave2_actual(int32_t ide)
{
    return clave_relacion(*this, m_cache, ide, 2);
}

int32_t Ctabrelcon::bloqueo1(int32_t ide)
{
    // Place 3 holds the "blo" field of the first key's concept.
    return del_concepto(*this, m_cache, ide, 3, 1, "blo");
}

// Ctabrellin

Ctabrellin::Ctabrellin(Cbasedatos& bd, const Cdeftab& def) : Ctabrel(bd, def, false)
{
    tipo_documento = DOC_LINEAS;
}

int Ctabrellin::reabre()
{
    vacia();
    return Ctabrel::reabre();
}

int Ctabrellin::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const int e = Ctabrel::graba_descriptor(ide, campo, valor);
    // A successful write to either key empties the cache, as every cached value here comes from
    // com or des.
    if (e == 0 && ((clave1() && compara_texto(campo.nombre, clave1(), 1) == 0) ||
                   (clave2() && compara_texto(campo.nombre, clave2(), 1) == 0)))
        vacia();
    return e;
}

// Cache places: 1 com, 2 des, 3 and 4 their types, 5 and 6 their classes, 7 the "blo" of com.
int32_t Ctabrellin::com_actual(int32_t ide)
{
    return clave_relacion(*this, m_cache, ide, 1);
}

int32_t Ctabrellin::des_actual(int32_t ide)
{
    return clave_relacion(*this, m_cache, ide, 2);
}

int32_t Ctabrellin::tipo_com(int32_t ide)
{
    return del_concepto(*this, m_cache, ide, 3, 1, "tip");
}

int32_t Ctabrellin::tipo_des(int32_t ide)
{
    return del_concepto(*this, m_cache, ide, 4, 2, "tip");
}

int32_t Ctabrellin::clase_com(int32_t ide)
{
    return del_concepto(*this, m_cache, ide, 5, 1, "cla");
}

int32_t Ctabrellin::clase_des(int32_t ide)
{
    return del_concepto(*this, m_cache, ide, 6, 2, "cla");
}

int32_t Ctabrellin::bloqueo_com(int32_t ide)
{
    return del_concepto(*this, m_cache, ide, 7, 1, "blo");
}
