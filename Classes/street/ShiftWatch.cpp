#include "street/ShiftWatch.h"

#include <vector>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TrendoraSoundEffect.h"
#include "data/Challenge.h"
#include "data/DataManager.h"
#include "data/Job.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "street/StreetLayer.h"

using namespace screen_access;

void ShiftWatch::checkShift(DataManager& dm, int32_t now) {
    StreetLayer& s = street_;
    const auto& jobs = dm.getStartedJobs();
    if (jobs.empty()) return;
    engine::RefPtr<Job> job = jobs.front();
    if (now < job->endTime) {
        if (!displayShown) {
            displayShown = true;
            s.showWorkHUD();
        }
        if (s.workLabel)
            s.workLabel->setString(
                StreetLayer::workTimeText(job->endTime - engine::Clock::current().nowSeconds()));
        return;
    }
    engine::log("#DBG_STREET: finshed work!");
    if (s.workLabel) s.workLabel->setString("00:00");
    // The wage and the job challenges it meets are paid in one go; when the save refuses it (the
    // player has been told), the shift stays to be paid later.
    const ShiftOutcome shift = dm.finishShift();
    if (shift.result == ShiftResult::Paid) {
        play(SoundCardRefill);
        s.showRewardPopup(localised("Work_Finished"), localised("Work_Finished_Text_NoMoney"),
                          localised("OK"), shift.wage);
        if (!shift.challenges.empty()) challengePopupPending = true;
    }
    s.updateMoneyHUD(true);  // this street is the one the shell would forward to
    // The street rests, without input, until the wage's popup closes.
    s.streetLoaded = false;
    s.controlsOn = false;
}

void ShiftWatch::showPendingChallengePopup() {
    StreetLayer& s = street_;
    if (!challengePopupPending || s.popup) return;
    engine::log("#DBG_STREET: show job reward popup!");
    challengePopupPending = false;
    s.showRewardPopup(localised("ChallengeComplete_Title"), localised("Challenge_Complete_CompleteJob"),
                      localised("OK"), 10);
    s.updateMoneyHUD(true);
    s.controlsOn = false;
}
