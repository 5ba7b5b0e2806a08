#pragma once
#include "platform/db/Refusals.h"

#include <QString>
#include <functional>

namespace murva::test {

// The message of the db::ValueRefused that a save throws; "(gravado)" when
// the save went through.
inline QString valueRefusal(const std::function<void()> &save)
{
    try {
        save();
    } catch (const db::ValueRefused &e) {
        return e.message();
    }
    return QStringLiteral("(gravado)");
}

} // namespace murva::test
