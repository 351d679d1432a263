// The node sheet: what it shows for each kind of node, the unlock button and its sound, the
// slides in and out, the measuring of a panel without a height, and its button wiring.
#include <gtest/gtest.h>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioOutput.h"
#include "Scripts/Feedback/AudioService.h"
#include "Tests/Scripts/UI/SkillTreeFixture.h"

namespace Orvanta::UI::Testing {
namespace {

// Opens the node sheet on a small tree screen, mostly by tapping nodes, and reads back its labels,
// button, panel and dim image. BootScreen must come before a tap: it builds the services, node
// views and sheet, and fetches the sheet's buttons once waking has created them. A tap runs from
// the node view to the screen, which opens or closes the sheet. The slide then advances with the
// runner's frames, so a closed sheet stays active until FinishSlide has stepped it to the end.
class SkillTreeBottomSheetTest : public SkillTreeFixture {
protected:
    float PanelY() const { return sheet.panel->rectTransform()->anchoredPosition().y; }
    float Dim() const { return sheet.dim->GetComponent<Engine::Image>()->color().a; }
};

TEST_F(SkillTreeBottomSheetTest, StartsHiddenAndShowsEachKindOfNode) {
    BootScreen();
    EXPECT_FALSE(sheet.sheet->gameObject().activeSelf()) << "hidden and inactive from creation";
    ASSERT_NE(sheet.unlock, nullptr) << "a button added to the found child";
    ASSERT_NE(sheet.close, nullptr);
    EXPECT_FLOAT_EQ(sheet.sheet->DimAlpha(), 0.6f) << "the dim image's own alpha";

    Tap(street);
    EXPECT_EQ(sheet.title->text(), "Street Sweep Run");
    EXPECT_EQ(sheet.description->text(), "Opens the tier.");
    EXPECT_EQ(sheet.flavor->text(), "\"Yours, for now.\"");
    EXPECT_TRUE(sheet.flavor->gameObject().activeSelf());
    EXPECT_FALSE(sheet.icon->gameObject().activeSelf()) << "no sprite: no icon";
    EXPECT_TRUE(sheet.unlockable->activeSelf());
    EXPECT_EQ(sheet.gold->text(), "1,500");
    EXPECT_FALSE(sheet.unlock->interactable()) << "too little gold";

    // The balance starts at 0, so this makes it exactly the price of 1500: having just enough
    // counts as enough.
    Give(1500);  // the screen refreshes the open sheet
    EXPECT_TRUE(sheet.unlock->interactable());

    Tap(vaultB);  // Inactive: nothing changes
    // The ignored tap left the sheet on street; this one moves it to cop. The 1500 gold would
    // cover cop's price of 500, so the disabled button comes from the node's kind and not from the
    // balance.
    Tap(cop);
    EXPECT_EQ(sheet.flavor->text(), "");
    EXPECT_FALSE(sheet.flavor->gameObject().activeSelf()) << "no flavour text: hidden";
    EXPECT_EQ(sheet.gold->text(), "Coming soon");
    EXPECT_FALSE(sheet.unlock->interactable()) << "never sold, even with enough gold";

    Tap(quick);
    EXPECT_FALSE(sheet.unlockable->activeSelf()) << "owned: no price, no button";
}

TEST_F(SkillTreeBottomSheetTest, AHiddenNodesSheetShowsTheIconTheScreenHandsOver) {
    BootScreen();
    Give(1500);
    // Until street is owned, the hidden node is Inactive and a tap on it is ignored, so the
    // purchase has to come first.
    ASSERT_TRUE(Tree().TryUnlock(street));
    Tap(hidden);
    EXPECT_EQ(sheet.icon->sprite()->name, "UI/Lock");
    EXPECT_TRUE(sheet.icon->gameObject().activeSelf());
}

TEST_F(SkillTreeBottomSheetTest, BuyingTheNodeClosesTheSheetAndDrawsTheNodeOwned) {
    BootScreen();
    Give(2000);
    Tap(street);
    // One press runs the whole chain: 2000 - 1500 leaves 500, street turns Active, and vault_b
    // turns Available because its row's spine is now owned.
    sheet.unlock->Press();
    EXPECT_TRUE(Tree().IsUnlocked(street));
    EXPECT_EQ(Profile().Balance(), 500);
    EXPECT_EQ(Parts(street).view->CurrentState(), NodeState::Active);
    EXPECT_EQ(Parts(vaultB).view->CurrentState(), NodeState::Available);
    // The screen forgets the open node at once, while the sheet object stays active until its
    // slide has run out.
    EXPECT_EQ(view->OpenSheetNode(), nullptr);
    EXPECT_TRUE(sheet.sheet->IsSliding()) << "closed with the slide";
    FinishSlide();
    EXPECT_FALSE(sheet.sheet->gameObject().activeSelf());
}

TEST_F(SkillTreeBottomSheetTest, PressingUnlockPlaysTheButtonSoundEvenWhenThePurchaseFails) {
    auto pulled = std::make_unique<Engine::AudioOutput>(Engine::AudioOutput::Kind::Pulled);
    // The reference is taken before the move, since the unique_ptr is empty once SetCurrent has
    // taken it.
    Engine::AudioOutput& output = *pulled;
    Engine::AudioOutput::SetCurrent(std::move(pulled));
    Feedback::AudioService::ResetForTests();
    BootScreen();
    auto library = std::make_shared<Feedback::SfxLibrary>();
    library->buttonPress = Engine::AudioClip::FromSamples("press", std::vector<float>(16, 0.25f));
    Engine::GameObject::Create("Audio").AddComponent<Feedback::AudioService>().library = library;

    Tap(street);
    // Calls the handler directly because the button is disabled at a balance of 0, so the sound
    // and the failed purchase are tested without the button's own gate.
    sheet.sheet->OnUnlockPressed();  // too little gold
    EXPECT_EQ(output.Mixer().VoicesStarted(), 1);
    EXPECT_TRUE(sheet.sheet->gameObject().activeSelf()) << "a failed purchase leaves the sheet open";
    EXPECT_EQ(sheet.sheet->Node(), street);
    // No frame has run since the tap, so the sheet may still be sliding in. Sliding alone
    // therefore proves nothing; sliding with no open node would mean that it is closing.
    EXPECT_FALSE(sheet.sheet->IsSliding() && view->OpenSheetNode() == nullptr);
}

TEST_F(SkillTreeBottomSheetTest, SlidesInFromBelowAndOutFromWhereverItIs) {
    BootScreen();
    Tap(street);
    const float rest = sheet.sheet->SheetRestY();
    const float hidden = sheet.sheet->SheetHiddenY();
    // The panel is anchored and pivoted on the bottom edge, so its resting position is 0 and its
    // hidden position is minus its height.
    EXPECT_FLOAT_EQ(rest, 0.0f);
    EXPECT_LT(hidden, rest - 100.0f) << "hidden by the panel's own height";
    EXPECT_LT(PanelY(), rest) << "the first step runs in the call";
    EXPECT_FALSE(sheet.panel->GetComponent<Engine::VerticalLayoutGroup>()->enabled()) << "no layout while sliding";

    // Closing half way: the slide out starts where the panel is, with the dim as it is.
    for (int i = 0; i < 8; ++i) runner().Step();
    // These have to be strictly between the two ends, otherwise the comparisons after the close
    // could not tell a continued slide from a restarted one.
    const float midY = PanelY();
    const float midDim = Dim();
    ASSERT_GT(midY, hidden);
    ASSERT_LT(midY, rest);
    ASSERT_GT(midDim, 0.0f);
    ASSERT_LT(midDim, 0.6f);
    sheet.close->Press();
    // Equality is allowed because the first step of the slide out may not have moved the panel
    // yet. Restarting from rest would land above midY, and jumping to the end would fail the next
    // check.
    EXPECT_LE(PanelY(), midY);
    EXPECT_GT(PanelY(), hidden);
    EXPECT_LE(Dim(), midDim);
    EXPECT_GT(Dim(), 0.0f);
    FinishSlide();
    EXPECT_FALSE(sheet.sheet->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(PanelY(), hidden);
    EXPECT_FLOAT_EQ(Dim(), 0.0f);
    EXPECT_TRUE(sheet.panel->GetComponent<Engine::VerticalLayoutGroup>()->enabled()) << "layout on again at rest";

    // Shown in full: at rest, dimmed by the dim alpha, the layout back on.
    Tap(street);
    // The tap opened the sheet instead of closing it, so the close button must also have cleared
    // the screen's open node.
    FinishSlide();
    EXPECT_FLOAT_EQ(PanelY(), rest);
    EXPECT_FLOAT_EQ(Dim(), 0.6f);
    EXPECT_TRUE(sheet.panel->GetComponent<Engine::ContentSizeFitter>()->enabled());
}

TEST_F(SkillTreeBottomSheetTest, APanelWithoutAHeightIsMeasuredByItsContent) {
    BootScreen();
    sheet.panel->GetComponent<Engine::ContentSizeFitter>()->SetVerticalFit(
        Engine::ContentSizeFitter::FitMode::Unconstrained);
    // Both vertical anchors are 0, so the size delta is the whole height and the panel is now 0
    // high. Without a measurement its hidden and resting positions would coincide and it would
    // never leave the screen.
    sheet.panel->rectTransform()->SetSizeDelta({0, 0});  // no fitter gives it a height now
    Tap(street);
    const float height = sheet.sheet->SheetRestY() - sheet.sheet->SheetHiddenY();
    EXPECT_GT(height, 100.0f) << "the preferred height of its content";
    // The measured height is also written to the panel, not just used for the slide distance.
    EXPECT_FLOAT_EQ(sheet.panel->rectTransform()->rect().height, height);
}

TEST_F(SkillTreeBottomSheetTest, WakingAgainNeverWiresAButtonTwice) {
    Boot({.perks = false, .dailyJobs = false, .definition = &nodes.definition});
    canvas = &Tests::MakeCanvas();
    Engine::GameObject& host = Engine::GameObject::Create("Host", canvas, Engine::TransformKind::Rect);
    host.SetActive(false);
    // The host is inactive, so activating the sheet inside MakeSheet does not wake it yet. The
    // buttons exist only after the host is activated, which is why TakeButtons follows that.
    SheetParts parts = MakeSheet(host);
    host.SetActive(true);  // awake: wired once
    TakeButtons(parts);
    auto* s = parts.sheet;
    // With the first waking this makes three runs; unguarded wiring would leave three listeners on
    // a button, and one press would act three times.
    s->Awake();
    s->Awake();
    EXPECT_EQ(parts.close->onClick.Count(), 1);
    EXPECT_EQ(parts.unlock->onClick.Count(), 1);
    EXPECT_EQ(parts.dim->GetComponent<Engine::Button>()->onClick.Count(), 1);
    EXPECT_EQ(parts.dim->GetComponents<Engine::Button>().size(), 1u) << "the dim layer's button is added once";
}

TEST_F(SkillTreeBottomSheetTest, WithoutAServiceTheTextsShowAndTheButtonDoesNothing) {
    BootScreen();
    sheet.sheet->Show(street, nullptr, nullptr);
    EXPECT_EQ(sheet.title->text(), "Street Sweep Run");
    EXPECT_TRUE(sheet.unlockable->activeSelf());
    EXPECT_EQ(sheet.gold->text(), "") << "price as it was";
    // 5000 covers the price of 1500, so the purchase fails for want of a service and not of gold.
    Give(5000);
    sheet.sheet->OnUnlockPressed();
    EXPECT_FALSE(Tree().IsUnlocked(street));
}

}  // namespace
}  // namespace Orvanta::UI::Testing
