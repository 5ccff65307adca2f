// `AdsDemo`: a development aid behind "--ads-demo". Once the ads layer is
// initialised it requests one rewarded video through Game::AdsManager as
// soon as one is available and logs every event it gets, so an unattended
// (headless) run shows the whole ad flow of the agent in use in its log.
// The simulated screens close themselves (after 1 s unless
// "adAutoCloseSeconds" says otherwise).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace AdsManagement {

class AdsDemo : public engine::Component {
public:
    static inline bool requested = false;  // set by the option
    // Starts the demo if it was asked for (Game::AdsManager::Initialize calls it).
    static void StartIfRequested();

    void Start() override;

private:
    engine::Routine Run();
};

}  // namespace AdsManagement
