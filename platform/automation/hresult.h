// OLE Automation status codes (HRESULT), with their Windows numbers: 0 is success, a
// negative code a failure. No Qt.
#pragma once
#include <cstdint>

// fallo_hr tests only the sign, so S_FALSE (1) counts as success just as S_OK does.
constexpr int32_t S_OK = 0;
constexpr int32_t S_FALSE = 1;
// Each failure code is written as its unsigned hex value and cast; the set top bit makes it
// negative as an int32_t.
constexpr int32_t E_NOTIMPL = static_cast<int32_t>(0x80004001u);
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t DISP_E_UNKNOWNINTERFACE = static_cast<int32_t>(0x80020001u);
constexpr int32_t DISP_E_MEMBERNOTFOUND = static_cast<int32_t>(0x80020003u);
constexpr int32_t DISP_E_PARAMNOTFOUND = static_cast<int32_t>(0x80020004u);
// fecha_ole_de_texto returns this for any unreadable text, and also for well-formed text that
// names an impossible date.
constexpr int32_t DISP_E_TYPEMISMATCH = static_cast<int32_t>(0x80020005u);
constexpr int32_t DISP_E_UNKNOWNNAME = static_cast<int32_t>(0x80020006u);
constexpr int32_t DISP_E_NONAMEDARGS = static_cast<int32_t>(0x80020007u);
constexpr int32_t DISP_E_BADVARTYPE = static_cast<int32_t>(0x80020008u);
constexpr int32_t DISP_E_EXCEPTION = static_cast<int32_t>(0x80020009u);
constexpr int32_t DISP_E_OVERFLOW = static_cast<int32_t>(0x8002000Au);
constexpr int32_t DISP_E_BADINDEX = static_cast<int32_t>(0x8002000Bu);
constexpr int32_t DISP_E_BADPARAMCOUNT = static_cast<int32_t>(0x8002000Eu);

/// True for a failure code.
constexpr bool fallo_hr(int32_t hr)
{
    return hr < 0;
}
