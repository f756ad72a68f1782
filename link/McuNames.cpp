/*
 * Maps small descriptor numbers to display texts. Each method hands its table to lookUp, which
 * does the range check for all of them.
 */
#include "link/McuNames.h"

#include <array>

namespace {

const QString undefinedName = QStringLiteral("undefined");

template<std::size_t N>
QString lookUp(const std::array<const char *, N> &table, int value)
{
    // The bounds are tested before the entry is read, so a negative or too large value never
    // indexes the table; a null entry gives the same text as a value outside it.
    if (value < 0 || value >= int(N) || !table[std::size_t(value)])
        return undefinedName;
    return QString::fromLatin1(table[std::size_t(value)]);
}

// Device codes 0 to 16; the null entries are devices without a name here.
constexpr std::array<const char *, 17> deviceNames = {
    "KXL40516", "KXL40517", "KXL40552", "KXL40519", "KXL40531", "KXL40537",
    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,
    "KXL40589", "KXL40568", "KXL40574", "KXL40561", "KXL40561SEPIC",
};

} // namespace

QString McuNames::releaseName(int release) const
{
    return lookUp(std::array<const char *, 3> { "v1.0", "v1.1", "v1.2" }, release);
}

QString McuNames::boardTypeName(int boardType) const
{
    return lookUp(std::array<const char *, 3> { "boost", "buck", "boost-buck" }, boardType);
}

QString McuNames::phaseName(int phases) const
{
    // The number counts from zero: 0 is "single" and 2 is "three".
    return lookUp(std::array<const char *, 3> { "single", "two", "three" }, phases);
}

QString McuNames::deviceName(int deviceCode) const
{
    return lookUp(deviceNames, deviceCode);
}
