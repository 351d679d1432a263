// Copies of UI templates (a job card, a skill node): every control copies, its persistent
// listeners call the copy's own components, run-time listeners stay with the original, and the
// references the controls hold point inside the copy.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Core/Log.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Volume.h"
#include "Engine/UI/AspectRatioFitter.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/HorizontalLayoutGroup.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "Engine/UI/VerticalLayoutGroup.h"
#include "Tests/Engine/UI/UiTestScene.h"

namespace {

using Engine::GameObject;

// True only if each listed type has an accessible copy constructor that is not deleted.
template <class... T>
constexpr bool AllCopyable = (std::is_copy_constructible_v<T> && ...);
// Checked when the tests are compiled, so a component here that loses its copy constructor breaks
// the build before any test runs. It shows only that a copy can be made; the tests below check
// what the copy points at.
static_assert(
    AllCopyable<Engine::Button, Engine::Toggle, Engine::Slider, Engine::InputField, Engine::ScrollRect, Engine::Image,
                Engine::RawImage, Engine::Text, Engine::VerticalLayoutGroup, Engine::HorizontalLayoutGroup,
                Engine::LayoutElement, Engine::ContentSizeFitter, Engine::AspectRatioFitter, Engine::CanvasGroup,
                Engine::RectMask2D, Engine::Canvas, Engine::CanvasScaler, Engine::EventSystem, Engine::MeshFilter,
                Engine::MeshRenderer, Engine::LineRenderer, Engine::Collider, Engine::Light, Engine::Camera,
                Engine::Volume, Engine::TileMap, Engine::AudioSource>,
    "every engine component can be copied by Instantiate");

// The card's own script, on the template's root: what its controls call.
class Card : public Engine::Component {
public:
    // A plain value that is copied along with the component, so a copy starts from the template's
    // count at that moment.
    int claims = 0;
    // Keeps each reported value in order, so a test sees both how often the listener ran and with
    // what.
    std::vector<bool> toggles;
    Engine::Ref<GameObject> board;  // outside the template
    void OnClaim() { ++claims; }
    void OnToggled(bool on) { toggles.push_back(on); }
};

class TemplateCopy : public ::testing::Test {
protected:
    // The board has to exist before BuildTemplate, which stores it in the card's script.
    TemplateCopy() {
        Engine::Screen::Reset();
        GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
        canvas = &Tests::MakeCanvas();
        board = &GameObject::Create("Board");
        runner.Step();
        BuildTemplate();
    }
    // This body runs before the members are destroyed, so the runner still exists while the world
    // is shut down.
    ~TemplateCopy() override { Engine::ShutdownWorld(); }

    // Card (Image, VerticalLayoutGroup, Card) > Title (Text), Claim (Image, Button),
    // Done (Toggle) > Check (Image), List (ScrollRect) > Content.
    void BuildTemplate() {
        // The template hangs under the canvas like its later copies. The raw pointers kept here
        // belong to the template, and the tests use them to tell its components from those of a
        // copy.
        card = &Tests::MakeImage(*canvas, "JobCard", {0, 0}, {900, 400});
        card->AddComponent<Engine::VerticalLayoutGroup>().SetSpacing(12);
        script = &card->AddComponent<Card>();
        script->board = board;
        Tests::MakeRect(*card, "Title", {0, 0}, {900, 80}).AddComponent<Engine::Text>().SetText("Night patrol");
        GameObject& claim = Tests::MakeImage(*card, "Claim", {0, 0}, {300, 100});
        button = &claim.AddComponent<Engine::Button>();
        // Set to the root's image and not to the button's own, so that copying has to follow a
        // reference from one object of the template to another.
        button->targetGraphic = card->GetComponent<Engine::Image>();  // another object of the template
        // The listener is given as a target and a member function, so a copy can swap the target
        // for its own Card. The lambda below holds the fixture itself and counts separately.
        button->onClick.AddPersistent(script, &Card::OnClaim);
        button->onClick.Add(this, [this] { ++runTimeClicks; });  // wired by code: not copied
        GameObject& done = Tests::MakeImage(*card, "Done", {0, 0}, {80, 80});
        toggle = &done.AddComponent<Engine::Toggle>();
        toggle->graphic = Tests::MakeImage(done, "Check", {0, 0}, {60, 60}).GetComponent<Engine::Image>();
        // The event passes its new value on to OnToggled, which records it.
        toggle->onValueChanged.AddPersistent(script, &Card::OnToggled);
        GameObject& list = Tests::MakeImage(*card, "List", {0, 0}, {900, 200});
        scroll = &list.AddComponent<Engine::ScrollRect>();
        // The viewport is the object that holds the ScrollRect, while the content is its child, so
        // both a reference to itself and one downwards are covered.
        scroll->viewport = &list;
        scroll->content = &Tests::MakeRect(list, "Content", {0, 0}, {900, 600});
        card->SetActive(false);  // a template waits, inactive, to be copied
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    GameObject* canvas = nullptr;
    GameObject* board = nullptr;
    GameObject* card = nullptr;
    Card* script = nullptr;
    Engine::Button* button = nullptr;
    Engine::Toggle* toggle = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    int runTimeClicks = 0;
};

TEST_F(TemplateCopy, TheCopysControlsCallTheCopysCardAndPointInsideTheCopy) {
    // Opened before the copy is made, so errors logged while copying, activating or stepping are
    // all counted.
    Engine::LogCapture log;
    GameObject& copy = Engine::Instantiate(*card, canvas);
    // The template is inactive, so the copy is switched on here before its controls are used.
    copy.SetActive(true);
    runner.Step();
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0) << log.Joined();

    auto* copyScript = copy.GetComponent<Card>();
    // Looked up by name from the copy's root, so the result cannot be a component of the template.
    auto* copyButton = copy.transform().Find("Claim")->gameObject().GetComponent<Engine::Button>();
    auto* copyToggle = copy.transform().Find("Done")->gameObject().GetComponent<Engine::Toggle>();
    GameObject& copyList = copy.transform().Find("List")->gameObject();
    auto* copyScroll = copyList.GetComponent<Engine::ScrollRect>();
    auto* copyTitle = copy.transform().Find("Title")->gameObject().GetComponent<Engine::Text>();
    // The pointers are used without further checks below, so a missing one has to end the test
    // here.
    ASSERT_TRUE(copyScript && copyButton && copyToggle && copyScroll && copyTitle);
    ASSERT_NE(copy.GetComponent<Engine::Image>(), nullptr);
    ASSERT_NE(copy.GetComponent<Engine::VerticalLayoutGroup>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Engine::VerticalLayoutGroup>()->spacing(), 12);
    EXPECT_EQ(copyTitle->text(), "Night patrol");

    // One press and one change of the toggle each reach the copied script once. A listener still
    // aimed at the template would show up in the counts of its script instead.
    copyButton->Press();
    copyToggle->SetIsOn(true);
    EXPECT_EQ(copyScript->claims, 1);
    // Comparing the whole list also rules out a second call or a call with false.
    EXPECT_EQ(copyScript->toggles, (std::vector<bool>{true}));
    EXPECT_EQ(script->claims, 0) << "the template's card is not the copy's";
    EXPECT_TRUE(script->toggles.empty());
    EXPECT_EQ(runTimeClicks, 0) << "a listener added by code stays with its button";

    // References inside the template point at the copy's counterparts; outside ones stay.
    EXPECT_EQ(copyButton->targetGraphic.Get(), copy.GetComponent<Engine::Image>());
    // The toggle's graphic sits one level further down, so the path names both objects.
    EXPECT_EQ(copyToggle->graphic.Get(),
              copy.transform().Find("Done/Check")->gameObject().GetComponent<Engine::Image>());
    // The viewport referred to its own object, so its counterpart is the copied list itself.
    EXPECT_EQ(copyScroll->viewport.Get(), &copyList);
    EXPECT_EQ(copyScroll->content.Get(), &copy.transform().Find("List/Content")->gameObject());
    // The board is not under the card, so it has no counterpart and both scripts share the one
    // object.
    EXPECT_EQ(copyScript->board.Get(), board);
}

// Changes the copy first and then reads the template, so state shared between the two would show.
TEST_F(TemplateCopy, TheTemplateIsUntouchedAndKeepsItsOwnListeners) {
    GameObject& copy = Engine::Instantiate(*card, canvas);
    copy.SetActive(true);
    copy.transform().Find("Title")->gameObject().GetComponent<Engine::Text>()->SetText("Day shift");
    runner.Step();

    EXPECT_EQ(card->name(), "JobCard");
    EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(card->transform().Find("Title")->gameObject().GetComponent<Engine::Text>()->text(), "Night patrol");
    // Redirecting the copy's references must not have moved those of the template.
    EXPECT_EQ(button->targetGraphic.Get(), card->GetComponent<Engine::Image>());
    EXPECT_EQ(toggle->graphic.Get(), card->transform().Find("Done/Check")->gameObject().GetComponent<Engine::Image>());
    EXPECT_EQ(scroll->content.Get(), &card->transform().Find("List/Content")->gameObject());

    // Invoking the event directly runs both kinds of listener while the template stays inactive.
    button->onClick.Invoke();  // the template's own listeners, as they were
    EXPECT_EQ(script->claims, 1);
    EXPECT_EQ(runTimeClicks, 1);
    // This copy was made before the click, so its own count is still 0.
    EXPECT_EQ(copy.GetComponent<Card>()->claims, 0);

    // A second copy is as good as the first (its card's fields are copied as they are now).
    GameObject& second = Engine::Instantiate(*card, canvas);
    second.SetActive(true);
    second.transform().Find("Claim")->gameObject().GetComponent<Engine::Button>()->Press();
    // The template's count was 1 when this copy was made, and the copy's own press adds 1. The
    // template stays at 1.
    EXPECT_EQ(second.GetComponent<Card>()->claims, 2);
    EXPECT_EQ(script->claims, 1);
    // The single count comes from the direct call above; the press on the copy did not reach the
    // fixture's lambda.
    EXPECT_EQ(runTimeClicks, 1);
}

}  // namespace
