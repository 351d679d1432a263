#pragma once
// The skill-tree screen's test world: the progression services over a small tree built in code,
// a canvas at the reference size with an event system, a tree view whose node views are wired
// as a scene builder wires them, and a node sheet with every part in place.
//
// The tree: quick_job (always owned), street (spine of StreetSweep, 300 gold, needs quick_job),
// vault_b (a StreetSweep vault node, needs its row's spine), hidden (hidden until its row's
// spine is owned), cop (a police node after quick_job) and free (costs nothing).

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Scripts/UI/SkillTreeNodeView.h"
#include "Scripts/UI/SkillTreeView.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Scripts/Core/Progression/ProgressionFixture.h"

namespace Orvanta::UI::Testing {

using Core::MissionTier;
using Core::SkillBranch;
using NodeState = SkillTreeNodeView::NodeState;

// One node view and its parts, as the screen's template has them.
struct NodeParts {
    SkillTreeNodeView* view = nullptr;
    Engine::Image* background = nullptr;
    Engine::Image* icon = nullptr;
    Engine::GameObject* lock = nullptr;
    Engine::Text* title = nullptr;
    Engine::GameObject* goldGroup = nullptr;
    Engine::Text* gold = nullptr;
};

struct SheetParts {
    SkillTreeBottomSheet* sheet = nullptr;
    Engine::GameObject* dim = nullptr;
    Engine::GameObject* panel = nullptr;
    Engine::Image* icon = nullptr;
    Engine::Text* title = nullptr;
    Engine::Text* description = nullptr;
    Engine::Text* flavor = nullptr;
    Engine::GameObject* unlockable = nullptr;
    Engine::Text* gold = nullptr;
    Engine::Button* unlock = nullptr;
    Engine::Button* close = nullptr;
    Engine::GameObject* unlockObject = nullptr;
    Engine::GameObject* closeObject = nullptr;
};

class SkillTreeFixture : public Core::Testing::ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        Engine::Screen::Reset();
        Engine::Input::ResetForTests();
        quick = &nodes.Add("quick_job", SkillBranch::Spine, MissionTier::QuickJob, 100);
        quick->DisplayName = "Quick Job";
        street = &nodes.Add("street", SkillBranch::Spine, MissionTier::StreetSweep, 1500);
        street->DisplayName = "Street Sweep Run";
        street->Description = "Opens the tier.";
        street->FlavorText = "Yours, for now.";
        street->Prerequisites = {quick};
        vaultB = &nodes.Add("vault_b", SkillBranch::Vault, MissionTier::StreetSweep, 400);
        vaultB->DisplayName = "Steady Hands";
        hidden = &nodes.Add("hidden", SkillBranch::Fixer, MissionTier::StreetSweep, 350);
        hidden->DisplayName = "Fall Guy";
        hidden->SpineTierOnly = true;
        hidden->IsHiddenUntilUnlocked = true;
        hidden->Icon = "UI/Lock";
        cop = &nodes.Add("cop", SkillBranch::Police, MissionTier::QuickJob, 500);
        cop->DisplayName = "Scanner";
        cop->Prerequisites = {quick};
        free = &nodes.Add("free", SkillBranch::Vault, MissionTier::QuickJob, 0);
        free->DisplayName = "Free";
        free->RequiresSpineTier = false;
        nodes.definition.OnValidate();
    }
    void TearDown() override {
        Engine::Input::ResetForTests();
        ProgressionFixture::TearDown();
    }

    // The services (profile and tree unless switched off), then the screen.
    void BootScreen(bool withTree = true, bool withSheet = true) {
        Boot({.skillTree = withTree, .perks = false, .dailyJobs = false, .definition = &nodes.definition});
        Engine::GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
        canvas = &Tests::MakeCanvas();
        root = &Engine::GameObject::Create("SkillTree", canvas, Engine::TransformKind::Rect);
        root->SetActive(false);  // fields first, as the scene builder sets them before Awake
        Fill(*root);
        layer = &Engine::GameObject::Create("Nodes", root, Engine::TransformKind::Rect);
        Fill(*layer);
        for (const Core::SkillTreeNodeData* node : nodes.definition.AllNodes) views.push_back(MakeNode(*layer, node));
        view = &root->AddComponent<SkillTreeView>();
        view->_nodesLayer = layer;
        if (withSheet) {
            sheet = MakeSheet(*root);
            view->_bottomSheet = sheet.sheet;
        }
        root->SetActive(true);
        if (withSheet) TakeButtons(sheet);
        runner().Step();
    }

    static void Fill(Engine::GameObject& o) {
        Engine::RectTransform& rt = *o.rectTransform();
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
    }

    // Nodes stand in a row along the bottom of the screen, 150 units apart.
    NodeParts MakeNode(Engine::GameObject& parent, const Core::SkillTreeNodeData* node) {
        NodeParts parts;
        const float x = 40.0f + 150.0f * static_cast<float>(parent.children().size());
        Engine::GameObject& o = Tests::MakeImage(parent, node ? node->NodeId.c_str() : "Empty", {x, 100}, {120, 120});
        o.SetActive(false);
        parts.background = Tests::MakeImage(o, "Background", {0, 0}, {120, 120}).GetComponent<Engine::Image>();
        parts.icon = Tests::MakeImage(o, "Icon", {30, 30}, {60, 60}).GetComponent<Engine::Image>();
        parts.lock = &Tests::MakeImage(o, "Lock", {90, 90}, {30, 30});
        Engine::GameObject& title = Tests::MakeRect(o, "Title", {0, -60}, {120, 50});
        parts.title = &title.AddComponent<Engine::Text>();
        parts.goldGroup = &Tests::MakeRect(o, "Gold", {0, -110}, {120, 40});
        parts.gold = &parts.goldGroup->AddComponent<Engine::Text>();
        SkillTreeNodeView& v = o.AddComponent<SkillTreeNodeView>();
        v._stateBackground = parts.background;
        v._icon = parts.icon;
        v._lockPatch = parts.lock;
        v._titleLabel = parts.title;
        v._goldGroup = parts.goldGroup;
        v._goldLabel = parts.gold;
        v._spriteAvailable = SpriteNamed("available");
        v._spriteSelected = SpriteNamed("selected");
        v._spriteActive = SpriteNamed("active");
        v._hiddenIcon = SpriteNamed("hidden");
        v._nodeData = node;
        o.SetActive(true);
        parts.view = &v;
        return parts;
    }

    static std::shared_ptr<Engine::Sprite> SpriteNamed(const char* name) {
        auto sprite = Engine::Sprite::Create(nullptr, {0, 0, 1, 1});
        sprite->name = name;
        return sprite;
    }

    // The sheet as the screen has it: a dim layer over everything, and a panel resting on the
    // bottom edge whose layout gives it its height.
    SheetParts MakeSheet(Engine::GameObject& parent, bool dimWithImage = true) {
        SheetParts parts;
        Engine::GameObject& o = Engine::GameObject::Create("Sheet", &parent, Engine::TransformKind::Rect);
        Fill(o);
        o.SetActive(false);
        parts.dim = &Engine::GameObject::Create("Dim", &o, Engine::TransformKind::Rect);
        Fill(*parts.dim);
        if (dimWithImage) parts.dim->AddComponent<Engine::Image>().SetColor({0, 0, 0, 0.6f});
        parts.panel = &Engine::GameObject::Create("SheetPanel", &o, Engine::TransformKind::Rect);
        Engine::RectTransform& panel = *parts.panel->rectTransform();
        panel.SetAnchors({0, 0}, {1, 0});
        panel.SetPivot({0.5f, 0});
        panel.SetAnchoredPosition({0, 0});
        panel.SetSizeDelta({0, 0});
        auto& layout = parts.panel->AddComponent<Engine::VerticalLayoutGroup>();
        layout.SetPadding({20, 20, 20, 20});
        parts.panel->AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(
            Engine::ContentSizeFitter::FitMode::PreferredSize);
        parts.panel->AddComponent<Engine::Image>();
        const auto text = [&](const char* name) {
            Engine::GameObject& t = Engine::GameObject::Create(name, parts.panel, Engine::TransformKind::Rect);
            auto& label = t.AddComponent<Engine::Text>();
            label.SetFontSize(40);
            return &label;
        };
        parts.icon =
            &Engine::GameObject::Create("Icon", parts.panel, Engine::TransformKind::Rect).AddComponent<Engine::Image>();
        parts.title = text("Title");
        parts.description = text("Description");
        parts.flavor = text("Flavor");
        parts.unlockable = &Engine::GameObject::Create("UnlockableGroup", parts.panel, Engine::TransformKind::Rect);
        parts.gold = &Engine::GameObject::Create("Gold", parts.unlockable, Engine::TransformKind::Rect)
                          .AddComponent<Engine::Text>();
        Engine::GameObject& unlock = Tests::MakeImage(*parts.unlockable, "UnlockBtn", {0, 0}, {400, 120});
        Engine::GameObject& close = Tests::MakeImage(*parts.panel, "CloseBtn", {0, 0}, {100, 100});
        parts.sheet = &o.AddComponent<SkillTreeBottomSheet>();
        parts.sheet->_dimBackground = parts.dim;
        parts.sheet->_icon = parts.icon;
        parts.sheet->_titleLabel = parts.title;
        parts.sheet->_descriptionLabel = parts.description;
        parts.sheet->_flavorLabel = parts.flavor;
        parts.sheet->_unlockableGroup = parts.unlockable;
        parts.sheet->_goldLabel = parts.gold;
        o.SetActive(true);  // Awake (once the parent is active too): buttons found by their paths, then hidden
        parts.unlockObject = &unlock;
        parts.closeObject = &close;
        return parts;
    }
    // The buttons the sheet found or added, once it is awake.
    static void TakeButtons(SheetParts& parts) {
        parts.unlock = parts.unlockObject->GetComponent<Engine::Button>();
        parts.close = parts.closeObject->GetComponent<Engine::Button>();
    }

    NodeParts& Parts(const Core::SkillTreeNodeData* node) {
        for (NodeParts& p : views)
            if (p.view->NodeData() == node) return p;
        return views.front();
    }
    void Tap(const Core::SkillTreeNodeData* node) {
        Engine::PointerEventData click;
        Parts(node).view->OnPointerClick(click);
    }
    // Frames until the running slide has ended (at most two seconds of them).
    void FinishSlide() {
        for (int i = 0; i < 128 && sheet.sheet->IsSliding(); ++i) runner().Step();
    }
    static void Give(int gold) { Profile().AddGold(gold); }

    Core::Testing::NodeFixture nodes;
    Core::SkillTreeNodeData *quick = nullptr, *street = nullptr, *vaultB = nullptr, *hidden = nullptr, *cop = nullptr,
                            *free = nullptr;
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    Engine::GameObject* layer = nullptr;
    std::vector<NodeParts> views;
    SkillTreeView* view = nullptr;
    SheetParts sheet;
};

}  // namespace Orvanta::UI::Testing
