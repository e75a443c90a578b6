// Playthrough commands for the photo studio and a new game: the day's photograph challenge with a
// known target (the set's targets are a random draw), and a kill part-way through the clear for
// the crash test.
#include <signal.h>

#include <cstdlib>

#include "app/GameApp.h"
#include "data/Challenge.h"
#include "data/DataManager.h"
#include "engine/Log.h"
#include "engine/ScriptCommands.h"
#include "engine/ScriptDriver.h"
#include "test_support/GameScriptCommands.h"

void addPhotoSettingsScriptCommands(GameApp& app, engine::ScriptDriver& driver) {
    // The open photograph challenge of the day's set asks for an outfit worth COST (pin its type
    // first with challenge-set 4).
    driver.addCommand(
        "photo-target",
        [&app](const engine::ScriptCommand& c) -> std::string {
            if (c.args.size() != 1) return "usage: photo-target COST";
            char* end = nullptr;
            const long cost = std::strtol(c.args[0].c_str(), &end, 10);
            if (*end || cost < 0 || cost > 1000000) return "usage: photo-target COST";
            if (!app.dataManager) return "no data manager";
            for (const auto& challenge : app.dataManager->getStartedChallenges())
                if (challenge->challengeType == kChallengePhotographOutfit && !challenge->complete) {
                    challenge->outfitCostToPhotograph = static_cast<int32_t>(cost);
                    challenge->dehydrate();
                    return "";
                }
            return "no open photograph challenge";
        },
        "photo-target COST");
    // For the crash test of a new game: the process is killed after statement N of the clear.
    driver.addCommand(
        "kill-during-clear",
        [&app](const engine::ScriptCommand& c) -> std::string {
            if (c.args.size() != 1) return "usage: kill-during-clear STATEMENT";
            const int at = std::atoi(c.args[0].c_str());
            if (at < 1) return "usage: kill-during-clear STATEMENT (1 or more)";
            if (!app.dataManager) return "no data manager";
            app.dataManager->setClearStepHook([at](int step) {
                if (step == at) {
                    engine::log("#HOST_DESKTOP: killed after statement %d of the clear", step);
                    raise(SIGKILL);
                }
            });
            return "";
        },
        "kill-during-clear STATEMENT");
}
