// The kit's resource registry.
#include "crosspromo/CPResources.h"

#include <map>

#include "core/RunState.h"

namespace SDKBundle {

namespace {
// The game's scenes register the kit's templates for the run they build.
struct Registry {
    std::map<std::string, engine::Template> templates;
};
std::map<std::string, engine::Template>& Resources() { return core::CurrentRun<Registry>().templates; }
}  // namespace

void CPResources::Register(const std::string& name, engine::Template builder) {
    Resources()[name] = std::move(builder);
}

engine::Template CPResources::Load(const std::string& name) {
    auto it = Resources().find(name);
    return it == Resources().end() ? engine::Template() : it->second;
}

std::string CPResources::SpriteFile(const std::string& resource) {
    const std::string prefix = "Sprites/square/";
    if (resource.starts_with(prefix)) return "art/crosspromo/" + resource.substr(prefix.size()) + ".svg";
    return resource;
}

}  // namespace SDKBundle
