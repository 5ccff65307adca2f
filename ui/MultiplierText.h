// `MultiplierText`: one label of the jackpot column (background, prize text
// or picture, height in the column's layout).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/LayoutElement.h"
#include "engine/gfx/ui/Text.h"

namespace Game::UI {

// One label of the jackpot column.
class MultiplierText : public engine::Component {
public:
    engine::Ref<engine::ui::Image> m_image;      // background
    engine::Ref<engine::ui::Image> m_textImage;  // the prize's picture, if it has one
    engine::Ref<engine::ui::Text> m_text;
    engine::Ref<engine::ui::LayoutElement> m_layoutElement;

    void color(engine::Color c);
    void text(const std::string& t);
    void textImage(const std::string& sprite);
    float preferredHeight() const;
    void preferredHeight(float h);
};

}  // namespace Game::UI
