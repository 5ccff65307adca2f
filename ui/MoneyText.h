// Amounts of money as the interface shows them: "$1.23M". The display never
// shows a negative amount: a value below zero (a damaged save, a payment
// taken twice) reads as $0 rather than "$-2.14B" on a button that pays it.
#pragma once

#include <string>
#include <string_view>

#include "core/BigInteger.h"
#include "core/MathHelper.h"

namespace Game::UI {

inline std::string MoneyText(const core::BigInteger& value, int digits, int decimals, std::string_view prefix = "$") {
    const core::BigInteger shown = value < core::BigInteger(0) ? core::BigInteger(0) : value;
    return std::string(prefix) + MathHelper::ConvertToEngineeringNotation(shown, digits, decimals);
}

}  // namespace Game::UI
