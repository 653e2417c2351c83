// Reads arbitrary bytes as the registry store through the registry class: every section and
// value under the roots the program uses, then one write. Nothing may crash.
#include "common/kxv_error.h"
#include "app/registry_access.h"
#include "fuzz/fuzz_support.h"

namespace {
void readTree(int32_t root, const QString &section, int depth)
{
    cRegistry reg;
    reg.setClassKey(root);
    reg.setSectionKey(section);
    QStringList names;
    int32_t count = 0;
    reg.EnumerateValues(names, count);
    for (const QString &name : names) {
        reg.setValueKey(name);
        for (int32_t type : {registry::REG_SZ, registry::REG_DWORD, registry::REG_BINARY, registry::REG_MULTI_SZ}) {
            reg.setValueType(type);
            try {
                (void)reg.Value();
            } catch (const KxvError &) {
                // a value of another type or a damaged one: the error the class raises
            }
        }
    }
    QStringList sections;
    reg.EnumerateSections(sections, count);
    if (depth < 4)
        for (const QString &sub : sections.mid(0, 16))
            readTree(root, section.isEmpty() ? sub : section + QLatin1Char('\\') + sub, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("Strivela_registry.store"), data, size);
    if (path.isEmpty())
        return 0;
    registry::setStorePath(path);
    for (int32_t root : {registry::HKEY_CLASSES_ROOT, registry::HKEY_CURRENT_USER, registry::HKEY_LOCAL_MACHINE})
        readTree(root, QString(), 0);
    try {
        cRegistry reg;
        reg.setValueEx(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Strivela"), QStringLiteral("fuzz"),
                       registry::REG_SZ, QString(), QStringLiteral("value"));
    } catch (const KxvError &) {
        // a store that cannot be written: reported by the class
    }
    return 0;
}
