/*
 * Turns a style number into the program's colour table: 0 is the classic look, 1 to 8 pick a
 * built-in scheme, and 100 and above read user colours from the ini section "VISusu" plus the
 * number, over a built-in base. carga_estilo_visual fills the global table, one colour per key
 * row, and passes the palette rows to the frame. Readers call asegura, so the first use loads the
 * style already numbered in g_estilo. The key names, their labels, the scheme fields picked by
 * valor_esquema and the table all share one row index, so a new key must take the same place in
 * each.
 */
#include "framework/ui/estilos.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/lengua.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/intern/textos.h"

namespace
{

// Red goes in the low byte, green in the next and blue in the third, each masked to 0–255 first;
// rgb_estilo(10, 40, 138) is 10 + 40·256 + 138·65536.
constexpr std::uint32_t rgb_estilo(int r, int g, int b)
{
    return static_cast<std::uint32_t>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

// A name's position here is its row: valor_esquema, ROTULOS and g_estilo.colores use the same
// index, and user colours are stored in the ini file under these names.
constexpr const char* CLAVES[CLAVES_ESTILO] = {
    "general.fondo",
    "general.linborde",
    "boton.n_let",
    "boton.f_let",
    "boton.dl_let",
    "boton.ds_let",
    "boton.rc_let",
    "boton.n_fondo1gra1",
    "boton.n_fondo1gra2",
    "boton.n_fondo2gra1",
    "boton.n_fondo2gra2",
    "boton.f_fondo1gra1",
    "boton.f_fondo1gra2",
    "boton.f_fondo2gra1",
    "boton.f_fondo2gra2",
    "boton.d_fondo1gra1",
    "boton.d_fondo1gra2",
    "boton.d_fondo2gra1",
    "boton.d_fondo2gra2",
    "estatico.n_let",
    "botheader.n_let",
    "botheader.f_let",
    "botheader.n_fondo1gra1",
    "botheader.n_fondo1gra2",
    "botheader.n_fondo2gra1",
    "botheader.n_fondo2gra2",
    "botheader.f_fondo1gra1",
    "botheader.f_fondo1gra2",
    "botheader.f_fondo2gra1",
    "botheader.f_fondo2gra2",
    "lista.s_fondo1gra1",
    "lista.s_fondo1gra2",
    "lista.s_fondo2gra1",
    "lista.s_fondo2gra2",
    "lista.fondoC",
    "lista.cabecBorde",
    "lista.cabecLetra",
    "lista.cabecLetraPulsada",
    "lista.fondo",
    "venT.n_let",
    "venT.pessep",
    "venT.fondo1gra1",
    "venT.fondo1gra2",
    "venT.fondo2gra1",
    "venT.fondo2gra2",
    "venT.grupo_m2_fon",
    "venT.grupo_m2_lin",
    "venT.grupo_m2_col",
    "menu.selfondo1gra1",
    "menu.selfondo1gra2",
    "menu.selfondo2gra1",
    "menu.selfondo2gra2",
    "menu.collin1",
    "menu.collin2",
    "menu.colfon1",
    "menu.colfon2",
    "menu.collet",
    "inicol0",
    "inicol1",
    "inicol2",
    "inicol3",
    "inicol4",
    "inicol5",
    "inicol6",
    "inicol7",
    "inilet0",
    "inilet1",
    "inilet2",
    "inilet3",
    "inilet4",
    "inilet5",
};

// The label and description of one key row; both are passed through traduce when read.
struct Crotulo {
    const char* rotulo;
    const char* descripcion;
};

// Labels and descriptions of the keys for the colour dialogs.
constexpr Crotulo ROTULOS[CLAVES_ESTILO] = {
    {TEXTO_LEN("Fondo general"), TEXTO_LEN("Color de fondo de todas las pantallas.")},
    {TEXTO_LEN("linea de bordes"), TEXTO_LEN("Color de las líneas de borde.")},
    {TEXTO_LEN("Letra de botón"), TEXTO_LEN("Color del texto de los botones.")},
    {TEXTO_LEN("Letra de botón activo"),
     TEXTO_LEN("Color del texto del botón bajo el ratón o pulsado.")},
    {TEXTO_LEN("Letra de botón deshabilitado"),
     TEXTO_LEN("Color del texto de los botones deshabilitados.")},
    {TEXTO_LEN("Letra de botón deshabilitado (sombra)"),
     TEXTO_LEN("Sombra del texto de los botones deshabilitados.")},
    {TEXTO_LEN("Letra de casilla activa"),
     TEXTO_LEN("Color del texto de casillas y opciones activas.")},
    {TEXTO_LEN("Botón: fondo superior 1"),
     TEXTO_LEN("Primer color del degradado superior del botón.")},
    {TEXTO_LEN("Botón: fondo superior 2"),
     TEXTO_LEN("Segundo color del degradado superior del botón.")},
    {TEXTO_LEN("Botón: fondo inferior 1"),
     TEXTO_LEN("Primer color del degradado inferior del botón.")},
    {TEXTO_LEN("Botón: fondo inferior 2"),
     TEXTO_LEN("Segundo color del degradado inferior del botón.")},
    {TEXTO_LEN("Botón activo: fondo superior 1"),
     TEXTO_LEN("Degradado superior del botón activo.")},
    {TEXTO_LEN("Botón activo: fondo superior 2"),
     TEXTO_LEN("Degradado superior del botón activo.")},
    {TEXTO_LEN("Botón activo: fondo inferior 1"),
     TEXTO_LEN("Degradado inferior del botón activo.")},
    {TEXTO_LEN("Botón activo: fondo inferior 2"),
     TEXTO_LEN("Degradado inferior del botón activo.")},
    {TEXTO_LEN("Botón deshabilitado: fondo superior 1"),
     TEXTO_LEN("Degradado superior del botón deshabilitado.")},
    {TEXTO_LEN("Botón deshabilitado: fondo superior 2"),
     TEXTO_LEN("Degradado superior del botón deshabilitado.")},
    {TEXTO_LEN("Botón deshabilitado: fondo inferior 1"),
     TEXTO_LEN("Degradado inferior del botón deshabilitado.")},
    {TEXTO_LEN("Botón deshabilitado: fondo inferior 2"),
     TEXTO_LEN("Degradado inferior del botón deshabilitado.")},
    {TEXTO_LEN("Letra de textos"), TEXTO_LEN("Color de los textos fijos.")},
    {TEXTO_LEN("Letra de cabecera"), TEXTO_LEN("Color del texto de las cabeceras de lista.")},
    {TEXTO_LEN("Letra de cabecera activa"),
     TEXTO_LEN("Color del texto de la cabecera bajo el ratón.")},
    {TEXTO_LEN("Cabecera: fondo superior 1"), TEXTO_LEN("Degradado superior de la cabecera.")},
    {TEXTO_LEN("Cabecera: fondo superior 2"), TEXTO_LEN("Degradado superior de la cabecera.")},
    {TEXTO_LEN("Cabecera: fondo inferior 1"), TEXTO_LEN("Degradado inferior de la cabecera.")},
    {TEXTO_LEN("Cabecera: fondo inferior 2"), TEXTO_LEN("Degradado inferior de la cabecera.")},
    {TEXTO_LEN("Cabecera activa: fondo superior 1"),
     TEXTO_LEN("Degradado superior de la cabecera activa.")},
    {TEXTO_LEN("Cabecera activa: fondo superior 2"),
     TEXTO_LEN("Degradado superior de la cabecera activa.")},
    {TEXTO_LEN("Cabecera activa: fondo inferior 1"),
     TEXTO_LEN("Degradado inferior de la cabecera activa.")},
    {TEXTO_LEN("Cabecera activa: fondo inferior 2"),
     TEXTO_LEN("Degradado inferior de la cabecera activa.")},
    {TEXTO_LEN("Selección: fondo superior 1"),
     TEXTO_LEN("Degradado superior de la línea seleccionada.")},
    {TEXTO_LEN("Selección: fondo superior 2"),
     TEXTO_LEN("Degradado superior de la línea seleccionada.")},
    {TEXTO_LEN("Selección: fondo inferior 1"),
     TEXTO_LEN("Degradado inferior de la línea seleccionada.")},
    {TEXTO_LEN("Selección: fondo inferior 2"),
     TEXTO_LEN("Degradado inferior de la línea seleccionada.")},
    {TEXTO_LEN("Fondo de columna"), TEXTO_LEN("Fondo de la columna destacada de las listas.")},
    {TEXTO_LEN("Borde de cabecera"), TEXTO_LEN("Color del borde de las cabeceras.")},
    {TEXTO_LEN("Letra de cabecera plana"),
     TEXTO_LEN("Texto de las cabeceras en el aspecto plano.")},
    {TEXTO_LEN("Letra de cabecera pulsada"),
     TEXTO_LEN("Texto de la cabecera pulsada en el aspecto plano.")},
    {TEXTO_LEN("Fondo de lista"), TEXTO_LEN("Color de fondo de las listas.")},
    {TEXTO_LEN("Letra de contenedor"), TEXTO_LEN("Color de los títulos de los contenedores.")},
    {TEXTO_LEN("Separador de pestañas"), TEXTO_LEN("Color de los separadores de las pestañas.")},
    {TEXTO_LEN("Contenedor: fondo superior 1"),
     TEXTO_LEN("Degradado superior de los contenedores.")},
    {TEXTO_LEN("Contenedor: fondo superior 2"),
     TEXTO_LEN("Degradado superior de los contenedores.")},
    {TEXTO_LEN("Contenedor: fondo inferior 1"),
     TEXTO_LEN("Degradado inferior de los contenedores.")},
    {TEXTO_LEN("Contenedor: fondo inferior 2"),
     TEXTO_LEN("Degradado inferior de los contenedores.")},
    {TEXTO_LEN("Grupo: fondo"), TEXTO_LEN("Fondo del título de los grupos.")},
    {TEXTO_LEN("Grupo: línea"), TEXTO_LEN("Línea bajo el título de los grupos.")},
    {TEXTO_LEN("Grupo: letra"), TEXTO_LEN("Texto del título de los grupos.")},
    {TEXTO_LEN("Menú: selección superior 1"),
     TEXTO_LEN("Degradado superior de la opción de menú seleccionada.")},
    {TEXTO_LEN("Menú: selección superior 2"),
     TEXTO_LEN("Degradado superior de la opción de menú seleccionada.")},
    {TEXTO_LEN("Menú: selección inferior 1"),
     TEXTO_LEN("Degradado inferior de la opción de menú seleccionada.")},
    {TEXTO_LEN("Menú: selección inferior 2"),
     TEXTO_LEN("Degradado inferior de la opción de menú seleccionada.")},
    {TEXTO_LEN("Menú: línea 1"), TEXTO_LEN("Primera línea de los menús.")},
    {TEXTO_LEN("Menú: línea 2"), TEXTO_LEN("Segunda línea de los menús.")},
    {TEXTO_LEN("Menú: fondo 1"), TEXTO_LEN("Fondo de la columna de iconos del menú.")},
    {TEXTO_LEN("Menú: fondo 2"), TEXTO_LEN("Fondo del texto del menú.")},
    {TEXTO_LEN("Menú: letra"), TEXTO_LEN("Color del texto de los menús.")},
    {TEXTO_LEN("Color 0"), TEXTO_LEN("Primer color del programa.")},
    {TEXTO_LEN("Color 1"), TEXTO_LEN("Segundo color del programa.")},
    {TEXTO_LEN("Color 2"), TEXTO_LEN("Tercer color del programa.")},
    {TEXTO_LEN("Color 3"), TEXTO_LEN("Cuarto color del programa.")},
    {TEXTO_LEN("Color 4"), TEXTO_LEN("Quinto color del programa.")},
    {TEXTO_LEN("Color 5"), TEXTO_LEN("Sexto color del programa.")},
    {TEXTO_LEN("Color 6"), TEXTO_LEN("Séptimo color del programa.")},
    {TEXTO_LEN("Color 7"), TEXTO_LEN("Octavo color del programa.")},
    {TEXTO_LEN("Letra 0"), TEXTO_LEN("Color de la letra 0.")},
    {TEXTO_LEN("Letra 1"), TEXTO_LEN("Color de la letra 1.")},
    {TEXTO_LEN("Letra 2"), TEXTO_LEN("Color de la letra 2.")},
    {TEXTO_LEN("Letra 3"), TEXTO_LEN("Color de la letra 3.")},
    {TEXTO_LEN("Letra 4"), TEXTO_LEN("Color de la letra 4.")},
    {TEXTO_LEN("Letra 5"), TEXTO_LEN("Color de la letra 5.")},
};

// A scheme from which every key of a built-in style is taken.
struct Cesquema_color {
    // esquema_claro and the dark entry of ESQUEMAS fill this aggregate by position, so adding or
    // reordering a field means changing both of them.
    std::uint32_t fondo, borde, letra, letra_activa, letra_apagada, letra_sombra, letra_casilla;
    // Each four-colour array holds the upper gradient then the lower one, two stops each, in the
    // same order as the fondo1gra1, fondo1gra2, fondo2gra1, fondo2gra2 keys.
    std::uint32_t boton[4], boton_activo[4], boton_apagado[4];
    std::uint32_t cabecera[4], cabecera_activa[4], seleccion[4];
    std::uint32_t lista, columna, contenedor[4], separador;
    std::uint32_t grupo_fondo, grupo_linea, menu_seleccion[4], menu_linea[2], menu_fondo[2];
    // colores supplies the eight frame colours (rows 57 to 64) and letras the six letter colours
    // (rows 65 to 70).
    std::uint32_t colores[8], letras[6];
};

// Row 47, the group title text, takes this colour in every built-in scheme, the dark one included.
constexpr std::uint32_t AZUL_GRUPO = rgb_estilo(10, 40, 138);
constexpr std::uint32_t COLORES_CLARO[8] = {rgb_estilo(128, 0, 128),   rgb_estilo(255, 0, 0),
                                            rgb_estilo(0, 128, 0),     rgb_estilo(0, 0, 255),
                                            rgb_estilo(255, 255, 225), rgb_estilo(255, 255, 255),
                                            rgb_estilo(128, 128, 128), rgb_estilo(255, 255, 225)};
// Only the first letter colour is set; the other five are 0, the same value that rgb_estilo(0, 0,
// 0) gives.
constexpr std::uint32_t LETRAS_CLARO[6] = {rgb_estilo(0, 0, 128), 0, 0, 0, 0, 0};

// Builds a light scheme from a background, a border, an upper gradient a1–a2, a lower gradient
// b1–b2 and a highlight pair s1–s2. Plain buttons and headers get {a1, a2, b1, b2}; active buttons
// and headers get {s1, s2, s1, a2}; the selection and the menu selection get {s1, s2, s2, s1}. The
// group background is a2, and the group line and the separator reuse the border. Text colours,
// disabled buttons and the list and column backgrounds are the same fixed values in every light
// scheme. The palette comes from COLORES_CLARO and LETRAS_CLARO.
constexpr Cesquema_color esquema_claro(std::uint32_t fondo, std::uint32_t borde, std::uint32_t a1,
                                       std::uint32_t a2, std::uint32_t b1, std::uint32_t b2,
                                       std::uint32_t s1, std::uint32_t s2)
{
    // letra is 0 and letra_activa is rgb_estilo(0, 0, 0), so both text colours come out as the
    // same value.
    return Cesquema_color{
        fondo,
        borde,
        0,
        rgb_estilo(0, 0, 0),
        rgb_estilo(160, 160, 160),
        rgb_estilo(255, 255, 255),
        rgb_estilo(0, 0, 128),
        {a1, a2, b1, b2},
        {s1, s2, s1, a2},
        {rgb_estilo(244, 244, 244), rgb_estilo(236, 236, 236), rgb_estilo(230, 230, 230),
         rgb_estilo(224, 224, 224)},
        {a1, a2, b1, b2},
        {s1, s2, s1, a2},
        {s1, s2, s2, s1},
        rgb_estilo(255, 255, 255),
        rgb_estilo(246, 246, 246),
        {fondo, fondo, fondo, fondo},
        borde,
        a2,
        borde,
        {s1, s2, s2, s1},
        {borde, rgb_estilo(255, 255, 255)},
        {a2, rgb_estilo(255, 255, 255)},
        {COLORES_CLARO[0], COLORES_CLARO[1], COLORES_CLARO[2], COLORES_CLARO[3], COLORES_CLARO[4],
         COLORES_CLARO[5], COLORES_CLARO[6], COLORES_CLARO[7]},
        {LETRAS_CLARO[0], LETRAS_CLARO[1], LETRAS_CLARO[2], LETRAS_CLARO[3], LETRAS_CLARO[4],
         LETRAS_CLARO[5]},
    };
}

// Indexed by style number minus one, through tabla. Entry 2 is written out field by field in
// Cesquema_color order and has light text colours; every other entry comes from esquema_claro.
constexpr Cesquema_color ESQUEMAS[8] = {
    // 1: warm beige
    esquema_claro(rgb_estilo(241, 239, 226), rgb_estilo(192, 192, 224), rgb_estilo(255, 255, 255),
                  rgb_estilo(236, 233, 216), rgb_estilo(226, 222, 205), rgb_estilo(214, 208, 188),
                  rgb_estilo(255, 240, 200), rgb_estilo(248, 200, 120)),
    // 2: dark
    Cesquema_color{
        rgb_estilo(66, 66, 74),
        rgb_estilo(240, 255, 255),
        rgb_estilo(255, 255, 255),
        rgb_estilo(255, 255, 200),
        rgb_estilo(140, 140, 150),
        rgb_estilo(40, 40, 48),
        rgb_estilo(255, 255, 200),
        {rgb_estilo(96, 96, 108), rgb_estilo(80, 80, 92), rgb_estilo(70, 70, 82),
         rgb_estilo(58, 58, 68)},
        {rgb_estilo(120, 120, 140), rgb_estilo(100, 100, 120), rgb_estilo(90, 90, 110),
         rgb_estilo(76, 76, 96)},
        {rgb_estilo(80, 80, 88), rgb_estilo(74, 74, 82), rgb_estilo(70, 70, 78),
         rgb_estilo(66, 66, 74)},
        {rgb_estilo(96, 96, 108), rgb_estilo(80, 80, 92), rgb_estilo(70, 70, 82),
         rgb_estilo(58, 58, 68)},
        {rgb_estilo(120, 120, 140), rgb_estilo(100, 100, 120), rgb_estilo(90, 90, 110),
         rgb_estilo(76, 76, 96)},
        {rgb_estilo(70, 90, 150), rgb_estilo(50, 70, 130), rgb_estilo(50, 70, 130),
         rgb_estilo(70, 90, 150)},
        rgb_estilo(50, 50, 58),
        rgb_estilo(58, 58, 66),
        {rgb_estilo(66, 66, 74), rgb_estilo(66, 66, 74), rgb_estilo(66, 66, 74),
         rgb_estilo(66, 66, 74)},
        rgb_estilo(240, 255, 255),
        rgb_estilo(80, 80, 92),
        rgb_estilo(240, 255, 255),
        {rgb_estilo(70, 90, 150), rgb_estilo(50, 70, 130), rgb_estilo(50, 70, 130),
         rgb_estilo(70, 90, 150)},
        {rgb_estilo(240, 255, 255), rgb_estilo(40, 40, 48)},
        {rgb_estilo(80, 80, 92), rgb_estilo(66, 66, 74)},
        {rgb_estilo(255, 128, 255), rgb_estilo(255, 96, 96), rgb_estilo(96, 255, 96),
         rgb_estilo(128, 160, 255), rgb_estilo(90, 90, 100), rgb_estilo(66, 66, 74),
         rgb_estilo(160, 160, 160), rgb_estilo(90, 90, 100)},
        {rgb_estilo(200, 220, 255), rgb_estilo(255, 255, 255), rgb_estilo(255, 255, 255),
         rgb_estilo(255, 255, 255), rgb_estilo(255, 255, 255), rgb_estilo(255, 255, 255)},
    },
    // 3: blue
    esquema_claro(rgb_estilo(230, 236, 245), rgb_estilo(160, 180, 210), rgb_estilo(250, 252, 255),
                  rgb_estilo(226, 234, 246), rgb_estilo(214, 225, 242), rgb_estilo(198, 212, 236),
                  rgb_estilo(255, 236, 180), rgb_estilo(250, 200, 110)),
    // 4: green
    esquema_claro(rgb_estilo(232, 242, 232), rgb_estilo(160, 200, 160), rgb_estilo(250, 255, 250),
                  rgb_estilo(228, 242, 228), rgb_estilo(214, 234, 214), rgb_estilo(196, 222, 196),
                  rgb_estilo(255, 240, 190), rgb_estilo(240, 200, 120)),
    // 5: grey-green
    esquema_claro(rgb_estilo(225, 235, 235), rgb_estilo(192, 192, 224), rgb_estilo(250, 255, 255),
                  rgb_estilo(228, 238, 238), rgb_estilo(214, 228, 228), rgb_estilo(198, 216, 216),
                  rgb_estilo(255, 240, 200), rgb_estilo(248, 200, 120)),
    // 6: silver
    esquema_claro(rgb_estilo(236, 236, 236), rgb_estilo(176, 176, 176), rgb_estilo(255, 255, 255),
                  rgb_estilo(236, 236, 236), rgb_estilo(226, 226, 226), rgb_estilo(210, 210, 210),
                  rgb_estilo(255, 240, 200), rgb_estilo(248, 200, 120)),
    // 7: sand
    esquema_claro(rgb_estilo(250, 240, 230), rgb_estilo(210, 190, 170), rgb_estilo(255, 252, 248),
                  rgb_estilo(246, 236, 224), rgb_estilo(238, 224, 208), rgb_estilo(226, 208, 188),
                  rgb_estilo(255, 236, 190), rgb_estilo(244, 196, 120)),
    // 8: white
    esquema_claro(rgb_estilo(255, 255, 255), rgb_estilo(192, 192, 224), rgb_estilo(255, 255, 255),
                  rgb_estilo(240, 242, 248), rgb_estilo(230, 233, 242), rgb_estilo(216, 220, 234),
                  rgb_estilo(255, 240, 200), rgb_estilo(248, 200, 120)),
};

// Maps a key row to the scheme field that supplies it. Gradient ranges are tested first, by offset
// into their arrays (row 12 gives boton_activo[1]); single rows then go through the switch. Every
// row from 0 to 70 has a field, so the default only catches rows outside that range, negatives
// included.
std::uint32_t valor_esquema(const Cesquema_color& p, int fila)
{
    if (fila >= 7 && fila <= 10)
        return p.boton[fila - 7];
    if (fila >= 11 && fila <= 14)
        return p.boton_activo[fila - 11];
    if (fila >= 15 && fila <= 18)
        return p.boton_apagado[fila - 15];
    if (fila >= 22 && fila <= 25)
        return p.cabecera[fila - 22];
    if (fila >= 26 && fila <= 29)
        return p.cabecera_activa[fila - 26];
    if (fila >= 30 && fila <= 33)
        return p.seleccion[fila - 30];
    if (fila >= 41 && fila <= 44)
        return p.contenedor[fila - 41];
    if (fila >= 48 && fila <= 51)
        return p.menu_seleccion[fila - 48];
    if (fila >= 57 && fila <= 64)
        return p.colores[fila - 57];
    if (fila >= 65 && fila <= 70)
        return p.letras[fila - 65];
    switch (fila) {
    case 0:
        return p.fondo;
    case 1:
        return p.borde;
    case 2:
    // Button text, static text, header text, flat-header text, container title and menu text all
    // take the scheme's one text colour.
    case 19:
    case 20:
    case 36:
    case 39:
    case 56:
        return p.letra;
    case 3:
    case 21:
    case 37:
        return p.letra_activa;
    case 4:
        return p.letra_apagada;
    case 5:
        return p.letra_sombra;
    case 6:
        return p.letra_casilla;
    case 34:
        return p.columna;
    case 35:
        // The flat-header border reuses the general border colour.
        return p.borde;
    case 38:
        return p.lista;
    case 40:
        return p.separador;
    case 45:
        return p.grupo_fondo;
    case 46:
        return p.grupo_linea;
    case 47:
        return AZUL_GRUPO;
    case 52:
        return p.menu_linea[0];
    case 53:
        return p.menu_linea[1];
    case 54:
        return p.menu_fondo[0];
    case 55:
        return p.menu_fondo[1];
    default:
        return 0;
    }
}

// The loaded style: its number and one colour per key row. Only carga_estilo_visual fills it.
Cestilo_visual g_estilo;
// Set at the start of each load; until then asegura triggers a load.
bool g_cargado = false;

// Loads on first use with whatever number g_estilo already holds; after that it does nothing, as
// no code here clears g_cargado.
void asegura()
{
    if (!g_cargado)
        carga_estilo_visual(g_estilo.numero);
}

// Maps a style number to its built-in scheme. Numbers below 100 stand for themselves and 100 uses
// scheme 8. Above 100 the tens digit after subtracting 100 is taken, so 135 gives 3 and 104 gives
// 0, which carga_estilo_visual treats as the classic look.
std::int32_t base_de(std::int32_t numero)
{
    if (numero == 100)
        return 8;
    if (numero > 100)
        return (numero - 100) / 10;
    return numero;
}

// The built-in colour for a style and a row. A style outside 1–8 (0 and user numbers included) or
// a row out of range gives 0.
std::uint32_t tabla(std::int32_t estilo, int fila)
{
    if (estilo < 1 || estilo > 8 || fila < 0 || fila >= CLAVES_ESTILO)
        return 0;
    return valor_esquema(ESQUEMAS[estilo - 1], fila);
}

// Reads a user colour for row fila from the section "VISusu" plus the number, for example
// "VISusu135". A missing or empty entry gives defecto; otherwise color_de_texto parses the text.
// CLAVES is indexed unchecked here, so the caller must pass a row in range.
std::uint32_t lee_usuario(std::int32_t numero, int fila, std::uint32_t defecto)
{
    char seccion[32];
    std::snprintf(seccion, sizeof seccion, "VISusu%ld", static_cast<long>(numero));
    const char* t = inilee(seccion, CLAVES[fila], "");
    if (!t || !*t)
        return defecto;
    return color_de_texto(t);
}

} // namespace

// Loads the style first if none has been loaded, so the returned table is always filled.
Cestilo_visual& estilo_actual()
{
    asegura();
    return g_estilo;
}

void carga_estilo_visual(std::int32_t numero)
{
    // Marked before the work, so an asegura reached from the calls below does not start a second
    // load.
    g_cargado = true;
    g_estilo.numero = numero;
    const std::int32_t base = base_de(numero);
    // The two VCAM values come from the VIS section for every style, the classic one included.
    g_estilo.formato_vcam = inilee_entero("VIS", "VCAMformatoL", 4);
    g_estilo.altura_vcam = inilee_entero("VIS", "VCAMalturaL", 18);
    if (base != 0) {
        // In a user style each key may be overridden in its own section; keys left unset keep the
        // base scheme's colour.
        for (int i = 0; i < CLAVES_ESTILO; ++i)
            g_estilo.colores[i] =
                numero >= 100 ? lee_usuario(numero, i, tabla(base, i)) : tabla(base, i);
        // Rows 57 to 64 become frame colours 0 to 7 and rows 65 to 70 become letter colours 0 to
        // 5, in that order.
        for (int i = 0; i < 8; ++i)
            pon_color_marco(i, g_estilo.colores[57 + i]);
        for (int i = 0; i < 6; ++i)
            pon_color_letra_marco(i, g_estilo.colores[65 + i]);
        return;
    }
    // In the classic look only row 0 (rgb 192, 192, 192) has a colour in the table. The frame
    // colours come only from the "estado" section, with CLASICOS as the text defaults for color0
    // to color7.
    for (int i = 0; i < CLAVES_ESTILO; ++i)
        g_estilo.colores[i] = 0;
    g_estilo.colores[0] = rgb_estilo(192, 192, 192);
    g_estilo.colores[1] = 0;
    constexpr const char* CLASICOS[8] = {"128:0:128",   "255:0:0",      "0:128:0",
                                         "0:0:128",     "COLOR_INFOBK", "255:255:255",
                                         "128:128:128", "COLOR_INFOBK"};
    for (int i = 0; i < 8; ++i) {
        char clave[16];
        std::snprintf(clave, sizeof clave, "color%d", i);
        pon_color_marco(i, color_de_texto(inilee("estado", clave, CLASICOS[i])));
    }
    for (int i = 0; i < 6; ++i) {
        char clave[16];
        std::snprintf(clave, sizeof clave, "letra%d", i);
        const char* t = inilee("estado", clave, "");
        // An empty or missing letraN entry falls back to letra_defecto(i).
        const char* texto = t && *t ? t : letra_defecto(i);
        // The colour is the fifteenth field of a font text.
        const char* p = texto;
        // Skips fourteen commas, leaving p at the fifteenth field. A text with fewer commas leaves
        // p null, and that letter colour is not set.
        for (int campo = 0; campo < 14 && p; ++campo) {
            p = std::strchr(p, ',');
            if (p)
                ++p;
        }
        if (p) {
            // The field runs to the next comma or to the end of the text, so in "…,X,Y" with X as
            // the fifteenth field the result is "X".
            std::string color(p, std::strcspn(p, ","));
            pon_color_letra_marco(i, color_de_texto(color.c_str()));
        }
    }
}

// Loads the style named by the "tema" key of the VIS section, or scheme 8 when the key is absent.
void lee_estilo_visual()
{
    carga_estilo_visual(inilee_entero("VIS", "tema", 8));
}

// Style 0, the classic look, is the only one reported as inactive.
bool tema_activo()
{
    asegura();
    return g_estilo.numero != 0;
}

// Gives the colour of one key row under a given style without changing the loaded table; the table
// is only read to resolve the current number. A row out of range gives 0.
std::uint32_t estilo_valor(int fila, std::int32_t estilo)
{
    if (fila < 0 || fila >= CLAVES_ESTILO)
        return 0;
    // A negative style, or one from 9 to 99, means the current style. For example,
    // estilo_valor(12, -1) under style 3 returns boton_activo[1] of ESQUEMAS[2].
    if (estilo < 100 && (estilo < 0 || estilo > 8)) {
        asegura();
        estilo = g_estilo.numero;
    }
    // The classic look has no colour per key, so every row gives 0.
    if (estilo == 0)
        return 0;
    if (estilo >= 1 && estilo <= 8)
        return tabla(estilo, fila);
    // Reached only when the current number is itself from 9 to 99 or negative.
    if (estilo < 100)
        return 0;
    // A user style reads the override and falls back to its base scheme. A base outside 1–8, as
    // for 101 to 109 or for 190 and above, gives 0.
    return lee_usuario(estilo, fila, tabla(base_de(estilo), fila));
}

// Searches for the exact name, one entry at a time. A null or unknown name yields row 0, so the
// caller gets the general background colour.
int indice_clave_estilo(const char* clave)
{
    if (!clave)
        return 0;
    for (int i = 0; i < CLAVES_ESTILO; ++i)
        if (std::strcmp(CLAVES[i], clave) == 0)
            return i;
    return 0;
}

std::uint32_t estilo_valor_nombre(const char* clave, std::int32_t estilo)
{
    return estilo_valor(indice_clave_estilo(clave), estilo);
}

// Unlike indice_clave_estilo, an unknown name here gives 0, not row 0. estilo goes to tabla
// without passing through base_de, so only styles 1 to 8 yield colours.
std::uint32_t valor_estilo_base(std::int32_t estilo, const char* clave)
{
    if (estilo < 0 || !clave)
        return 0;
    for (int i = 0; i < CLAVES_ESTILO; ++i)
        if (std::strcmp(CLAVES[i], clave) == 0)
            return tabla(estilo, i);
    return 0;
}

// Reads the loaded table; an unknown name reads row 0, the background.
std::uint32_t valor_estilo_nombre(const char* clave)
{
    asegura();
    return g_estilo.colores[indice_clave_estilo(clave)];
}

int estilo_numero_claves()
{
    return CLAVES_ESTILO;
}

const char* estilo_clave(int i)
{
    return i >= 0 && i < CLAVES_ESTILO ? CLAVES[i] : nullptr;
}

// A row out of range gives an empty string rather than null, unlike estilo_clave.
const char* estilo_rotulo(int i)
{
    return i >= 0 && i < CLAVES_ESTILO ? traduce(ROTULOS[i].rotulo) : "";
}

const char* estilo_descripcion(int i)
{
    return i >= 0 && i < CLAVES_ESTILO ? traduce(ROTULOS[i].descripcion) : "";
}

// The first argument is unused. A non-negative attribute is taken as the colour itself; otherwise
// the loaded background is used, or rgb(240, 240, 240) under the classic look.
std::uint32_t color_fondo_control(std::int32_t, std::int32_t atributo)
{
    if (atributo >= 0)
        return static_cast<std::uint32_t>(atributo);
    asegura();
    if (tema_activo())
        return g_estilo.colores[0];
    return rgb_estilo(240, 240, 240);
}
