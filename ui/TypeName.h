// Readable class names of interface components for the framework's messages
// ("MainSceneUIManager", "CollectPopup"): the demangled name without its
// namespaces.
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Game::UI {

std::string ShortTypeName(const std::type_info& type);
std::string ShortTypeName(std::type_index type);

}  // namespace Game::UI
