/*
 * Moves, fades and resizes the menu's elements between fixed layouts, one step per frame. Awake
 * records where each element rests; ComputeTargets derives the exit positions from these origins
 * and the current sizes, and the routines interpolate between the two, then write exact end
 * values. The screen transitions share one handle, so starting one stops the one before, while the
 * card's height change has a handle of its own. _inRouteSetup switches at the start of a
 * transition, not at its end, and decides which requests are accepted meanwhile.
 */
#include "Scripts/UI/MainMenuTransition.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Mathf.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"

namespace Orvanta::UI {

namespace {

using Engine::Mathf::LerpUnclamped;

// Each helper ignores an element that is not set, so a menu without back button or gold card
// runs the same code.
Engine::RectTransform* RectOf(const Engine::Ref<Engine::GameObject>& element) {
    return element ? element->rectTransform() : nullptr;
}

glm::vec2 PositionOf(const Engine::Ref<Engine::GameObject>& element) {
    const Engine::RectTransform* rt = RectOf(element);
    return rt ? rt->anchoredPosition() : glm::vec2(0.0f);
}

glm::vec2 SizeOf(const Engine::Ref<Engine::GameObject>& element) {
    const Engine::RectTransform* rt = RectOf(element);
    return rt ? rt->size() : glm::vec2(0.0f);
}

void SetY(const Engine::Ref<Engine::GameObject>& element, float y) {
    if (Engine::RectTransform* rt = RectOf(element)) rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
}

void SetX(const Engine::Ref<Engine::GameObject>& element, float x) {
    if (Engine::RectTransform* rt = RectOf(element)) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}

void SetActive(const Engine::Ref<Engine::GameObject>& element, bool active) {
    if (element) element->SetActive(active);
}

void SetAlpha(const Engine::Ref<Engine::CanvasGroup>& group, float alpha) {
    if (group) group->SetAlpha(alpha);
}

// Takes the element's own group if there is one and adds one otherwise. An unset element gives an
// empty reference, which SetAlpha ignores.
Engine::Ref<Engine::CanvasGroup> GroupOf(const Engine::Ref<Engine::GameObject>& element) {
    if (!element) return nullptr;
    if (auto* group = element->GetComponent<Engine::CanvasGroup>()) return group;
    return &element->AddComponent<Engine::CanvasGroup>();
}

}  // namespace

void MainMenuTransition::Awake() {
    // Pending layout is applied first because the origins below are read once and later moves are
    // measured from them.
    Engine::Canvas::ForceUpdateCanvases();
    _playOrigin = PositionOf(playContent);
    _tabBarOrigin = PositionOf(tabBar);
    _routeSetupOrigin = PositionOf(routeSetupGroup);
    _cardPositionOrigin = PositionOf(card);
    _cardSizeOrigin = SizeOf(card);
    if (backButton) _backButtonOrigin = PositionOf(backButton);
    if (goldBalance) _goldBalanceOrigin = PositionOf(goldBalance);
    _currentCardHeight = _cardSizeOrigin.y;

    _playCG = GroupOf(playContent);
    _tabBarCG = GroupOf(tabBar);
    _routeCG = GroupOf(routeSetupGroup);
    _backCG = GroupOf(backButton);
    _cardCG = GroupOf(card);
    _mainMenuRootCG = GroupOf(mainMenu);
    _goldBalanceCG = GroupOf(goldBalance);
    // Comes last, as it places elements by the origins and fades them through the groups gathered
    // above.
    ResetToInitialState();
}

void MainMenuTransition::ShowRouteSetup() {
    // The flag turns true in the first step of ToRouteSetup, so a second press during the
    // animation is ignored instead of restarting it.
    if (_inRouteSetup) return;
    // Both routines write the card's size; a height change left running would compete with the
    // growth in each frame.
    StopCardHeightChange();
    StopScreenTransition();
    _routine = StartRoutine(ToRouteSetup());
}

void MainMenuTransition::ShowMainMenu() {
    // No height change needs stopping here: ShowRouteSetup has stopped it, and SetTabHeight starts
    // none while the flag is true.
    if (!_inRouteSetup) return;
    StopScreenTransition();
    _routine = StartRoutine(ToMainMenu());
}

// The callback moves into the routine and lives there across its frames. If the close is stopped
// early, by a reset or another transition, the callback is never called. _inRouteSetup keeps its
// value through the close, so after closing from the route setup it stays true until the next
// reset.
void MainMenuTransition::CloseMenu(std::function<void()> onComplete) {
    // NOTE: a card-height change goes on beside the close; only the screen transition stops.
    StopScreenTransition();
    _routine = StartRoutine(CloseMenuRoutine(std::move(onComplete)));
}

void MainMenuTransition::SetTabHeight(float absoluteHeight) {
    // Compares with the last requested height, not the height on screen. With a change from 405 to
    // 460 halfway, another request for 460 lets it go on, while one for 405 starts back from the
    // size reached.
    if (Engine::Mathf::Approximately(absoluteHeight, _currentCardHeight)) return;
    _currentCardHeight = absoluteHeight;
    StopCardHeightChange();
    // The route setup keeps its own card size; the return to the menu ends at the default height.
    if (_inRouteSetup) return;
    // While the object is inactive the size is set directly and no routine is started.
    if (!gameObject().activeInHierarchy()) {
        SetCardSize({_cardSizeOrigin.x, absoluteHeight});
        return;
    }
    _tabExpandRoutine = StartRoutine(ChangeCardHeight(absoluteHeight));
}

void MainMenuTransition::ResetToInitialState() {
    // Both routines end before anything is placed, or their next step would overwrite the layout
    // set here.
    StopScreenTransition();
    StopCardHeightChange();
    _currentCardHeight = _defaultCardHeight;

    // Undoes the end of CloseMenuRoutine, which leaves the whole menu invisible and without input.
    if (_mainMenuRootCG) {
        _mainMenuRootCG->SetAlpha(1.0f);
        _mainMenuRootCG->SetInteractable(true);
        _mainMenuRootCG->SetBlocksRaycasts(true);
    }
    SetActive(playContent, true);
    SetActive(tabBar, true);
    SetY(playContent, _playOrigin.y);
    SetY(tabBar, _tabBarOrigin.y);
    SetY(card, _cardPositionOrigin.y);
    // The width is the one captured in Awake, but the height is the default setting, whatever
    // height the card was authored with.
    SetCardSize({_cardSizeOrigin.x, _defaultCardHeight});
    SetAlpha(_playCG, 1.0f);
    SetAlpha(_tabBarCG, 1.0f);
    SetAlpha(_cardCG, 1.0f);

    // The position can stay as it is: ToRouteSetup places the group before showing it.
    SetActive(routeSetupGroup, false);
    SetAlpha(_routeCG, 0.0f);

    if (backButton) {
        // The same place as backExitX in ComputeTargets: with an origin of 40 and a width of 100
        // the button waits at -80.
        SetX(backButton, _backButtonOrigin.x - SizeOf(backButton).x - 20.0f);
        SetActive(backButton, false);
        SetAlpha(_backCG, 0.0f);
    }
    if (goldBalance) {
        SetX(goldBalance, _goldBalanceOrigin.x);
        SetActive(goldBalance, true);
        SetAlpha(_goldBalanceCG, 1.0f);
    }
    _inRouteSetup = false;
}

MainMenuTransition::RouteSetupTargets MainMenuTransition::ComputeTargets() const {
    // The card's height at this moment, so the route setup's distance depends on the direction:
    // from a resting card it comes in from 405 above its origin, and from the grown card it leaves
    // to 425 above. The two card sizes, 405 and 405 + 20 = 425 high, rest on the default height
    // instead and ignore the height of the shown tab.
    const float h = SizeOf(card).y;
    return {
        .tabBarExitY = _tabBarOrigin.y - (SizeOf(tabBar).y + 20.0f),
        .playExitY = _playOrigin.y + (SizeOf(playContent).y + 20.0f),
        .routeY = _routeSetupOrigin.y + h,
        .backExitX = _backButtonOrigin.x - (SizeOf(backButton).x + 20.0f),
        .baseSize = {_cardSizeOrigin.x, _defaultCardHeight},
        .grownSize = {_cardSizeOrigin.x, _defaultCardHeight + cardExpandAmount},
    };
}

Engine::Routine MainMenuTransition::ToRouteSetup() {
    // Set before the first wait, so that from here on SetTabHeight just records its height and
    // leaves the card's size to this routine.
    _inRouteSetup = true;
    const RouteSetupTargets t = ComputeTargets();
    // Placed and made transparent before it is activated, so it can't show at its resting place
    // first.
    SetY(routeSetupGroup, t.routeY);
    SetAlpha(_routeCG, 0.0f);
    SetActive(routeSetupGroup, true);
    if (backButton) {
        SetX(backButton, t.backExitX);
        SetAlpha(_backCG, 0.0f);
        SetActive(backButton, true);
    }

    float elapsed = 0.0f;
    while (true) {
        elapsed += Engine::Time::unscaledDeltaTime();
        // Both parts must be over: with the default times the leaving part ends at 0.22 s and the
        // entering part at 0.10 + 0.26 = 0.36 s, so the loop runs until 0.36 s.
        if (Ended(elapsed)) break;
        const float e = Exit(elapsed);
        SetY(tabBar, LerpUnclamped(_tabBarOrigin.y, t.tabBarExitY, e));
        SetY(playContent, LerpUnclamped(_playOrigin.y, t.playExitY, e));
        SetAlpha(_tabBarCG, 1.0f - e);
        SetAlpha(_playCG, 1.0f - e);
        SetCardSize(t.baseSize + (t.grownSize - t.baseSize) * e);
        // The parts overlap: at 0.15 s the leaving part has used 0.15 of its 0.22 s, the entering
        // part 0.05 of its 0.26 s.
        if (elapsed >= overlapDelay) {
            const float n = Enter(elapsed);
            SetY(routeSetupGroup, LerpUnclamped(t.routeY, _routeSetupOrigin.y, n));
            SetAlpha(_routeCG, n);
            if (backButton) {
                SetX(backButton, LerpUnclamped(t.backExitX, _backButtonOrigin.x, n));
                SetAlpha(_backCG, n);
            }
        }
        co_await Engine::NextFrame();
    }

    // The loop breaks without drawing its last step, so the end layout is written here in full and
    // doesn't depend on frame times or on where the curves end.
    SetY(tabBar, t.tabBarExitY);
    SetY(playContent, t.playExitY);
    SetAlpha(_tabBarCG, 0.0f);
    SetAlpha(_playCG, 0.0f);
    SetY(routeSetupGroup, _routeSetupOrigin.y);
    SetAlpha(_routeCG, 1.0f);
    SetCardSize(t.grownSize);
    if (backButton) {
        SetX(backButton, _backButtonOrigin.x);
        SetAlpha(_backCG, 1.0f);
    }
    // Deactivated only now that they are fully faded; ToMainMenu and the reset activate them
    // again.
    SetActive(playContent, false);
    SetActive(tabBar, false);
    _routine = {};
}

Engine::Routine MainMenuTransition::ToMainMenu() {
    // Cleared at the start, so ShowRouteSetup can already turn this return around while it is
    // running.
    _inRouteSetup = false;
    const RouteSetupTargets t = ComputeTargets();
    SetActive(playContent, true);
    SetActive(tabBar, true);
    // Written even though ToRouteSetup ends with these values, because it may have been stopped
    // before it got there.
    SetY(playContent, t.playExitY);
    SetY(tabBar, t.tabBarExitY);
    SetAlpha(_playCG, 0.0f);
    SetAlpha(_tabBarCG, 0.0f);
    SetCardSize(t.grownSize);

    float elapsed = 0.0f;
    while (true) {
        elapsed += Engine::Time::unscaledDeltaTime();
        if (Ended(elapsed)) break;
        const float e = Exit(elapsed);
        SetY(routeSetupGroup, LerpUnclamped(_routeSetupOrigin.y, t.routeY, e));
        SetAlpha(_routeCG, 1.0f - e);
        if (backButton) {
            SetX(backButton, LerpUnclamped(_backButtonOrigin.x, t.backExitX, e));
            SetAlpha(_backCG, 1.0f - e);
        }
        if (elapsed >= overlapDelay) {
            const float n = Enter(elapsed);
            SetY(tabBar, LerpUnclamped(t.tabBarExitY, _tabBarOrigin.y, n));
            SetY(playContent, LerpUnclamped(t.playExitY, _playOrigin.y, n));
            SetAlpha(_tabBarCG, n);
            SetAlpha(_playCG, n);
            // The card shrinks with the entering part, so it keeps its grown height for the first
            // 0.10 s; halfway through the curve it is 425 - 10 = 415 high.
            SetCardSize(t.grownSize + (t.baseSize - t.grownSize) * n);
        }
        co_await Engine::NextFrame();
    }

    SetY(tabBar, _tabBarOrigin.y);
    SetY(playContent, _playOrigin.y);
    SetAlpha(_tabBarCG, 1.0f);
    SetAlpha(_playCG, 1.0f);
    SetY(routeSetupGroup, _routeSetupOrigin.y);
    SetAlpha(_routeCG, 0.0f);
    SetActive(routeSetupGroup, false);
    SetCardSize(t.baseSize);
    // Has to match the size just set. If 460 from an earlier tab were kept, the next
    // SetTabHeight(460) would count as no change and leave the card at 405.
    _currentCardHeight = _defaultCardHeight;
    if (backButton) {
        SetX(backButton, t.backExitX);
        SetAlpha(_backCG, 0.0f);
        SetActive(backButton, false);
    }
    _routine = {};
}

Engine::Routine MainMenuTransition::CloseMenuRoutine(std::function<void()> onComplete) {
    const Engine::Canvas* canvas = GetComponentInParent<Engine::Canvas>();
    const Engine::RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
    const float cardHeight = SizeOf(card).y;
    // Without a canvas above this component, rough distances stand in: three card heights, 1275
    // for a card of 425, and a width of 500.
    const float canvasHeight = canvasRect ? canvasRect->size().y : 3.0f * cardHeight;
    const float canvasWidth = canvasRect ? canvasRect->size().x : 500.0f;
    // A whole canvas height plus the card's own height and a margin: a card of 425 on a canvas of
    // 1920 moves down by 2445.
    const float cardExitY = _cardPositionOrigin.y - (canvasHeight + cardHeight + 100.0f);
    const float backExitX = _backButtonOrigin.x - SizeOf(backButton).x - 40.0f;
    const float goldExitX = _goldBalanceOrigin.x + SizeOf(goldBalance).x + canvasWidth;
    // Decided once, before anything is hidden. When the close starts from the main menu at rest,
    // the back button is inactive and is neither moved nor faded.
    const bool backTakesPart = backButton && backButton->activeSelf();
    const bool goldTakesPart = goldBalance && goldBalance->activeSelf();

    float elapsed = 0.0f;
    while (true) {
        elapsed += Engine::Time::unscaledDeltaTime();
        if (elapsed >= CloseDuration) break;
        // Uses the exit curve over the fixed CloseDuration; exitDuration has no effect here.
        const float e = CurveProgress(exitCurve, elapsed, CloseDuration);
        SetY(card, LerpUnclamped(_cardPositionOrigin.y, cardExitY, e));
        SetAlpha(_cardCG, 1.0f - e);
        if (backTakesPart) {
            SetX(backButton, LerpUnclamped(_backButtonOrigin.x, backExitX, e));
            SetAlpha(_backCG, 1.0f - e);
        }
        if (goldTakesPart) {
            SetX(goldBalance, LerpUnclamped(_goldBalanceOrigin.x, goldExitX, e));
            SetAlpha(_goldBalanceCG, 1.0f - e);
        }
        co_await Engine::NextFrame();
    }

    SetY(card, cardExitY);
    SetAlpha(_cardCG, 0.0f);
    if (backTakesPart) {
        SetX(backButton, backExitX);
        SetAlpha(_backCG, 0.0f);
        SetActive(backButton, false);
    }
    if (goldTakesPart) {
        SetX(goldBalance, goldExitX);
        SetAlpha(_goldBalanceCG, 0.0f);
        SetActive(goldBalance, false);
    }
    // The menu object is not deactivated, just hidden through its group; ResetToInitialState sets
    // the same three values back.
    if (_mainMenuRootCG) {
        _mainMenuRootCG->SetAlpha(0.0f);
        _mainMenuRootCG->SetInteractable(false);
        _mainMenuRootCG->SetBlocksRaycasts(false);
    }
    // Cleared before the callback: if the callback resets the menu, StopScreenTransition then
    // finds an empty handle and not this routine, which is still executing. A transition the
    // callback starts also keeps its handle, since nothing is written after the call.
    _routine = {};
    if (onComplete) onComplete();
}

Engine::Routine MainMenuTransition::ChangeCardHeight(float targetHeight) {
    // Starts from the size on screen, so a change that replaces an unfinished one goes on without
    // a jump. The width is brought to the captured one along the way.
    const glm::vec2 from = SizeOf(card);
    const glm::vec2 to{_cardSizeOrigin.x, targetHeight};
    float elapsed = 0.0f;
    while (true) {
        elapsed += Engine::Time::unscaledDeltaTime();
        // Tested before the progress is computed, so a duration of zero goes straight to the final
        // size.
        if (elapsed >= enterDuration) break;
        SetCardSize(from + (to - from) * CurveProgress(enterCurve, elapsed, enterDuration));
        co_await Engine::NextFrame();
    }
    SetCardSize(to);
    _tabExpandRoutine = {};
}

void MainMenuTransition::StopScreenTransition() {
    // Also reached with an empty handle, as in the first reset from Awake. Clearing it afterwards
    // keeps a stopped routine from being stopped twice.
    StopRoutine(_routine);
    _routine = {};
}

void MainMenuTransition::StopCardHeightChange() {
    StopRoutine(_tabExpandRoutine);
    _tabExpandRoutine = {};
}

void MainMenuTransition::SetCardSize(glm::vec2 size) {
    Engine::RectTransform* rt = RectOf(card);
    // Without a card nothing is sized, and the transitions still run for the other elements.
    if (!rt) return;
    rt->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, size.y);
}

}  // namespace Orvanta::UI
