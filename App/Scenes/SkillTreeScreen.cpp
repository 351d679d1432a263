#include "App/Scenes/SkillTreeScreen.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeNodeData.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Scripts/UI/SkillTreeNodeView.h"
#include "Scripts/UI/SkillTreeTabController.h"
#include "Scripts/UI/SkillTreeView.h"
#include "Scripts/UI/UIConnection.h"

namespace Orvanta::App {

namespace {

using Core::MissionTier;
using Core::SkillBranch;
using Core::SkillTreeNodeData;
using namespace ScreenKit;

// The tree's rows, top to bottom, and its columns, left to right.
constexpr std::array<MissionTier, 6> Rows = {MissionTier::QuickJob,  MissionTier::StreetSweep, MissionTier::VaultRun,
                                             MissionTier::CityHeist, MissionTier::PhantomRun,  MissionTier::ShadowHunt};
// The short daily-job column stands between the fixer's and the vault's, whose long names it keeps
// apart further down.
constexpr std::array<SkillBranch, 7> Columns = {SkillBranch::Fixer, SkillBranch::DailyMeta, SkillBranch::Vault,
                                                SkillBranch::Spine, SkillBranch::Hacker,    SkillBranch::Special,
                                                SkillBranch::Police};

// Menu units (two pixels each).
constexpr float RowHeight = 138.0f;
constexpr float TreePaddingTop = 44.0f;  // room for the top row's lane
constexpr float TreePaddingBottom = 40.0f;
constexpr float TreePaddingSide = 6.0f;
constexpr float SideDisc = 50.0f;
constexpr float MainDisc = 62.0f;
constexpr float TitleWidth = 72.0f;
// A link between two nodes of one row with nodes between them runs in a lane this far above the
// row's centres, clear of the discs between, so that it never seems to join them.
constexpr float LinkLane = MainDisc / 2 + 16.0f;
constexpr float TitleSize = 13.0f;
// Side titles a size smaller: two long neighbours in one row then keep a clear gap (a column is
// 68 wide), and the longest single word still fits its title's width without a break.
constexpr float SideTitleSize = 12.0f;
constexpr float PriceRow = 17.0f;  // a side node's price stands between its disc and its title
constexpr float PriceSize = 13.0f;
// Sliced sprites are drawn at half their pixel size on the menu canvas.
constexpr float MenuPixelsPerUnit = 2.0f;

constexpr Color PlateColor{1, 1, 1, 1};
constexpr Color PolicePlateColor{1.0f, 0.55f, 0.62f, 1.0f};
constexpr Color LockBadgeColor{0.09f, 0.11f, 0.15f, 1.0f};
constexpr Color SheetColor{0.06f, 0.08f, 0.12f, 0.98f};
// Connector lines: bought in heist blue with a pale core, locked in greys; a soft white glow
// marks a line whose node can be opened, a red one the police's.
constexpr Color LineActiveInner{0.78f, 0.89f, 1.0f, 1.0f};
constexpr Color LineActiveOuter = HeistBlue;
constexpr Color LineGlow{1.0f, 1.0f, 1.0f, 0.22f};
constexpr Color PoliceLineGlow{PoliceRed.r, PoliceRed.g, PoliceRed.b, 0.4f};
constexpr Color LineInactiveInner{0.40f, 0.43f, 0.48f, 1.0f};
constexpr Color LineInactiveOuter{0.24f, 0.26f, 0.30f, 1.0f};

int ColumnOf(SkillBranch branch) {
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i] == branch) return static_cast<int>(i);
    return -1;
}

int RowOf(MissionTier tier) {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i] == tier) return static_cast<int>(i);
    return -1;
}

Engine::Text& NodeText(GameObject& o, float size, FontWeight weight, Color color) {
    auto& text = Label(o, "", size, weight, color, TextAnchor::UpperCenter);
    text.SetEnableWordWrapping(true);
    text.SetLineSpacing(0.92f);
    return text;
}

// One node template: the seat (which takes the tap), the state backdrop, the icon, the lock
// badge, the title and the price under the disc. A main node is larger and keeps one word a line.
GameObject& MakeNodeTemplate(GameObject& prefabs, const char* name, bool main) {
    const float disc = main ? MainDisc : SideDisc;
    GameObject& node = Rect(prefabs, name, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {disc, disc});
    auto& plate = node.AddComponent<Engine::Image>();
    plate.SetSprite(Engine::Sprite::Load("UI/SkillNodePlate"));
    plate.SetColor(PlateColor);

    GameObject& backdrop = Fill(node, "StateBackground");
    auto& backdropImage = backdrop.AddComponent<Engine::Image>();
    backdropImage.SetRaycastTarget(false);
    backdropImage.SetSprite(Engine::Sprite::Load("UI/SkillNodeRing"));

    Engine::Image& icon = Icon(node, "UI/BranchSpine", {0.5f, 0.5f}, {0, 0}, disc * 0.52f, Color::white());
    icon.gameObject().SetName("Icon");

    GameObject& lock = Rect(node, "LockPatch", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-disc * 0.1f, disc * 0.1f}, {20, 20});
    auto& badge = lock.AddComponent<Engine::Image>();
    badge.SetSprite(Engine::Sprite::Load("UI/Circle"));
    badge.SetColor(LockBadgeColor);
    badge.SetRaycastTarget(false);
    Icon(lock, "UI/Lock", {0.5f, 0.5f}, {0, 0.5f}, 12, Color(1, 1, 1, 0.75f));

    // A main title is always two lines (one word a line) with the price under it; a side node
    // shows its price under the disc and its title, of one or two lines, under the price.
    const float below = -disc / 2 - 5;
    const float titleTop = main ? below : below - PriceRow;
    const float priceTop = main ? below - 36.0f : below;
    GameObject& title = Rect(node, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, titleTop}, {TitleWidth, 48});
    Engine::Text& titleText =
        NodeText(title, main ? TitleSize : SideTitleSize, main ? FontWeight::Heavy : FontWeight::SemiBold, TextColor);

    GameObject& goldGroup =
        Rect(node, "GoldGroup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, priceTop}, {TitleWidth, PriceRow});
    Engine::Text& gold = NodeText(Fill(goldGroup, "Gold"), PriceSize, FontWeight::Bold, VaultGold);

    auto& view = node.AddComponent<UI::SkillTreeNodeView>();
    view._nodeType = main ? UI::SkillTreeNodeView::NodeType::Main : UI::SkillTreeNodeView::NodeType::Side;
    view._stateBackground = &backdropImage;
    view._icon = &icon;
    view._lockPatch = &lock;
    view._titleLabel = &titleText;
    view._goldGroup = &goldGroup;
    view._goldLabel = &gold;
    view._spriteAvailable = Engine::Sprite::Load("UI/SkillNodeRing");
    view._spriteSelected = Engine::Sprite::Load("UI/SkillNodeSelected");
    view._spriteActive = Engine::Sprite::Load("UI/SkillNodeActive");
    view._hiddenIcon = Engine::Sprite::Load("UI/Question");
    view._iconColorLocked = Color(1, 1, 1, 0.4f);
    view._mainTitleColorDefault = Color(1, 1, 1, 0.6f);
    view._mainTitleColorActive = Color(1, 1, 1, 0.95f);
    view._mainTitleSizeDefault = TitleSize;
    view._mainTitleSizeActive = 15.0f;
    // Once owned the price goes, and a side title rises into its place.
    view._sideTitleActiveOffset = {0.0f, PriceRow};
    view._previewState = UI::SkillTreeNodeView::NodeState::Available;
    view.OnValidate();  // captures the side title's resting place, as editing the template does
    return node;
}

struct NodeTemplates {
    GameObject* main = nullptr;
    GameObject* side = nullptr;
};

NodeTemplates Templates() {
    // NOTE: the prefabs live outside every scene and outlast a reload of the Game scene; they are
    // made once and copied for every tree built after.
    static Engine::Ref<GameObject> root;
    if (!root) {
        GameObject& prefabs = Engine::CreatePrefabRoot("SkillTreeNodeTemplates");
        MakeNodeTemplate(prefabs, "SkillNodeMain", true);
        MakeNodeTemplate(prefabs, "SkillNode", false);
        root = &prefabs;
    }
    return {&root->transform().Find("SkillNodeMain")->gameObject(), &root->transform().Find("SkillNode")->gameObject()};
}

// The sheet: a dim layer over `layer` (else the tab), and the panel that rises from its lower edge.
UI::SkillTreeBottomSheet& BuildSheet(GameObject& parent, GameObject* layer) {
    GameObject& root = Fill(layer ? *layer : parent, "NodeSheet");
    root.SetActive(false);  // wakes with the screen
    GameObject& dim = Fill(root, "Dim");
    dim.AddComponent<Engine::Image>().SetColor(DimColor);

    GameObject& panel = Rect(root, "SheetPanel", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300});
    Sliced(panel, "UI/Sheet", SheetColor).SetPixelsPerUnitMultiplier(MenuPixelsPerUnit);
    auto& layout = panel.AddComponent<Engine::VerticalLayoutGroup>();
    layout.SetPadding({28, 28, 30, 34});
    layout.SetSpacing(12);
    layout.SetChildForceExpandHeight(false);
    panel.AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);

    GameObject& handle = Rect(panel, "Handle", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -12}, {44, 5});
    handle.AddComponent<Engine::LayoutElement>().SetIgnoreLayout(true);
    Sliced(handle, "UI/Button", Color(1, 1, 1, 0.25f)).SetPixelsPerUnitMultiplier(8.0f);

    GameObject& header = GameObject::Create("Header", &panel, Engine::TransformKind::Rect);
    header.AddComponent<Engine::LayoutElement>().SetPreferredHeight(64);
    GameObject& iconSeat = Rect(header, "IconSeat", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {64, 64});
    auto& seat = iconSeat.AddComponent<Engine::Image>();
    seat.SetSprite(Engine::Sprite::Load("UI/SkillNodeActive"));
    seat.SetRaycastTarget(false);
    Engine::Image& icon = Icon(iconSeat, "UI/BranchSpine", {0.5f, 0.5f}, {0, 0}, 36, Color::white());
    GameObject& titleObject = Rect(header, "Title", {0, 0}, {1, 1}, {0, 0.5f}, {80, 0}, {-80 - 52, 0});
    Engine::Text& title = Label(titleObject, "", 22, FontWeight::Heavy, TextColor);

    GameObject& descriptionObject = GameObject::Create("Description", &panel, Engine::TransformKind::Rect);
    Engine::Text& description = Label(descriptionObject, "", 15, FontWeight::Regular, TextColor, TextAnchor::UpperLeft);
    description.SetEnableWordWrapping(true);
    description.SetLineSpacing(1.1f);
    GameObject& flavorObject = GameObject::Create("Flavor", &panel, Engine::TransformKind::Rect);
    Engine::Text& flavor = Label(flavorObject, "", 14, FontWeight::Regular, SecondaryTextColor, TextAnchor::UpperLeft);
    flavor.SetFontStyle(Engine::FontStyles::Italic);
    flavor.SetEnableWordWrapping(true);

    GameObject& unlockable = GameObject::Create("UnlockableGroup", &panel, Engine::TransformKind::Rect);
    unlockable.AddComponent<Engine::LayoutElement>().SetPreferredHeight(68);
    Icon(unlockable, "UI/Coin", {0, 0.5f}, {14, -2}, 26, Color::white());
    GameObject& goldObject = Rect(unlockable, "Gold", {0, 0}, {0.5f, 1}, {0, 0.5f}, {36, -2}, {0, 0});
    Engine::Text& gold = Label(goldObject, "", 24, FontWeight::Heavy, VaultGold);
    GameObject& unlockObject = Rect(unlockable, "UnlockBtn", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, -2}, {190, 56});
    Engine::Button& unlock = MakeButton(unlockObject, "Unlock", ButtonKind::Primary, 19);
    unlockObject.GetComponent<Engine::Image>()->SetPixelsPerUnitMultiplier(MenuPixelsPerUnit);
    unlock.colors.disabledColor = DisabledColor;

    GameObject& closeObject = Rect(panel, "CloseBtn", {1, 1}, {1, 1}, {1, 1}, {-16, -22}, {44, 44});
    closeObject.AddComponent<Engine::LayoutElement>().SetIgnoreLayout(true);
    auto& closeSeat = closeObject.AddComponent<Engine::Image>();
    closeSeat.SetSprite(Engine::Sprite::Load("UI/Circle"));
    closeSeat.SetColor(Color(1, 1, 1, 0.08f));
    auto& close = closeObject.AddComponent<Engine::Button>();
    close.targetGraphic = &closeSeat;
    Icon(closeObject, "UI/Close", {0.5f, 0.5f}, {0, 0}, 26, Color(1, 1, 1, 0.8f));

    auto& sheet = root.AddComponent<UI::SkillTreeBottomSheet>();
    sheet._sheetPanel = &panel;
    sheet._icon = &icon;
    sheet._titleLabel = &title;
    sheet._descriptionLabel = &description;
    sheet._flavorLabel = &flavor;
    sheet._unlockableGroup = &unlockable;
    sheet._goldLabel = &gold;
    sheet._unlockButton = &unlock;
    sheet._dimBackground = &dim;
    sheet._closeButton = &close;
    root.SetActive(true);
    return sheet;
}

UI::UIConnection& Connect(GameObject& lines, UI::SkillTreeNodeView& from, UI::SkillTreeNodeView& to, bool police,
                          float lane) {
    GameObject& o = Fill(lines, "Connection");
    auto& line = o.AddComponent<UI::UIConnection>();
    line._lane = lane;
    line._laneStart = lane != 0.0f ? MainDisc * 0.35f : 0.0f;  // from the main disc's shoulder
    line._thickness = 3.0f;
    line._glowWidth = 7.0f;
    line._inactiveInner = LineInactiveInner;
    line._inactiveOuter = LineInactiveOuter;
    line.ApplyBranchColors(LineActiveOuter, LineActiveInner, police ? PoliceLineGlow : LineGlow);
    line.SetEndpoints(&from, &to);
    return line;
}

}  // namespace

SkillTreeScreen BuildSkillTreeScreen(GameObject& panel, const Core::SkillTreeDefinition* definition,
                                     GameObject* sheetLayer) {
    const bool wasActive = panel.activeSelf();
    panel.SetActive(false);  // every field is set before anything wakes

    GameObject& root = Fill(panel, "SkillTree");
    GameObject& viewport = Fill(root, "TreeScroll");
    viewport.AddComponent<Engine::RectMask2D>();
    viewport.AddComponent<Engine::Image>().SetColor(Color(0, 0, 0, 0));  // takes the drags between nodes
    // The outer columns' titles are wider than their columns: the tree keeps clear of the edges.
    GameObject& content = Rect(viewport, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0},
                               {-2 * TreePaddingSide, TreePaddingTop + RowHeight * Rows.size() + TreePaddingBottom});
    auto& scroll = viewport.AddComponent<Engine::ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = false;
    scroll.movementType = Engine::ScrollRect::MovementType::Elastic;

    GameObject& lines = Fill(content, "Connections");
    GameObject& nodesLayer = Fill(content, "Nodes");

    const NodeTemplates templates = Templates();
    std::vector<std::pair<const SkillTreeNodeData*, UI::SkillTreeNodeView*>> placed;
    if (definition) {
        for (const SkillTreeNodeData* node : definition->AllNodes) {
            if (!node) continue;
            const int column = ColumnOf(node->Branch);
            const int row = RowOf(node->Tier);
            if (column < 0 || row < 0) {
                Engine::Log::Warning("[SkillTreeScreen] No place on the tree for the node '" + node->NodeId + "'.");
                continue;
            }
            const bool main = node->Branch == SkillBranch::Spine;
            GameObject& copy = Engine::Instantiate(main ? *templates.main : *templates.side, &nodesLayer);
            copy.SetName(node->NodeId);
            Engine::RectTransform& rt = *copy.rectTransform();
            const float x = (static_cast<float>(column) + 0.5f) / static_cast<float>(Columns.size());
            rt.SetAnchors({x, 1}, {x, 1});
            rt.SetAnchoredPosition({0, -(TreePaddingTop + RowHeight * static_cast<float>(row) + MainDisc / 2)});
            if (node->Branch == SkillBranch::Police) copy.GetComponent<Engine::Image>()->SetColor(PolicePlateColor);
            auto* view = copy.GetComponent<UI::SkillTreeNodeView>();
            view->_nodeData = node;
            placed.emplace_back(node, view);
        }
    }
    const auto viewOf = [&placed](const SkillTreeNodeData* node) -> UI::SkillTreeNodeView* {
        for (const auto& [n, v] : placed)
            if (n == node) return v;
        return nullptr;
    };
    // Whether another node stands in the row between two nodes of that row.
    const auto nodeBetween = [&placed](const SkillTreeNodeData& a, const SkillTreeNodeData& b) {
        if (RowOf(a.Tier) != RowOf(b.Tier)) return false;
        const int low = std::min(ColumnOf(a.Branch), ColumnOf(b.Branch));
        const int high = std::max(ColumnOf(a.Branch), ColumnOf(b.Branch));
        return std::ranges::any_of(placed, [&](const auto& entry) {
            const int column = ColumnOf(entry.first->Branch);
            return RowOf(entry.first->Tier) == RowOf(a.Tier) && column > low && column < high;
        });
    };
    for (const auto& [node, view] : placed) {
        std::vector<const SkillTreeNodeData*> sources(node->Prerequisites.begin(), node->Prerequisites.end());
        sources.insert(sources.end(), node->AnyOfPrerequisites.begin(), node->AnyOfPrerequisites.end());
        std::erase(sources, nullptr);
        const bool needsRowSpine =
            node->SpineTierOnly || (node->Branch != SkillBranch::Spine && node->RequiresSpineTier);
        if ((node->SpineTierOnly || sources.empty()) && needsRowSpine) sources = {definition->GetSpineNode(node->Tier)};
        for (const SkillTreeNodeData* source : sources)
            if (UI::SkillTreeNodeView* from = viewOf(source))
                Connect(lines, *from, *view, node->Branch == SkillBranch::Police,
                        nodeBetween(*source, *node) ? LinkLane : 0.0f);
    }

    auto& tree = root.AddComponent<UI::SkillTreeView>();
    tree._nodesLayer = &nodesLayer;
    UI::SkillTreeBottomSheet& sheet = BuildSheet(root, sheetLayer);
    tree._bottomSheet = &sheet;

    auto& tab = panel.AddComponent<UI::SkillTreeTabController>();
    tab._scrollRect = &scroll;
    panel.SetActive(wasActive);
    return {&tree, &tab, &scroll, &sheet, sheet._unlockButton.Get(), sheet._closeButton.Get()};
}

}  // namespace Orvanta::App
