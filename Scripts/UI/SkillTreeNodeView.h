#pragma once
// SkillTreeNodeView: one node of the skill-tree screen — its backdrop, icon, lock badge, title and
// price drawn for one of five states — and the tap that opens its sheet.
//
// The screen (SkillTreeView) computes the state and binds it; this view only draws. A redraw
// always sets the labels first and then the look. Every reference is optional: a missing one
// skips only its own part of the redraw, and without a node asset the labels stay as they are.
//
// A side node's title drops by `_sideTitleActiveOffset` once the node is owned, from a resting
// position captured while the scene is edited (OnValidate) and stored with the scene; until one
// has been captured the title is never moved.

#include <glm/vec2.hpp>
#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/EventInterfaces.h"

namespace Engine {
class Image;
class Sprite;
class Text;
}  // namespace Engine

namespace Orvanta::Core {
struct SkillTreeNodeData;
}

namespace Orvanta::UI {

class SkillTreeNodeView : public Engine::Component, public Engine::IPointerClickHandler {
public:
    enum class NodeType { Main = 0, Side = 1 };  // Main: the central column, with the larger title
    // Selected is never computed: the screen sets it on the locked node whose sheet is open.
    enum class NodeState { Inactive = 0, ComingSoon = 1, Available = 2, Selected = 3, Active = 4 };

    // Editor-set fields.
    NodeType _nodeType = NodeType::Side;
    Engine::Ref<Engine::Image> _stateBackground;  // its sprite shows the state
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::GameObject> _lockPatch;
    Engine::Ref<Engine::Text> _titleLabel;
    Engine::Ref<Engine::GameObject> _goldGroup;
    Engine::Ref<Engine::Text> _goldLabel;
    std::shared_ptr<Engine::Sprite> _spriteAvailable;
    std::shared_ptr<Engine::Sprite> _spriteSelected;
    std::shared_ptr<Engine::Sprite> _spriteActive;
    Engine::Color _iconColorLocked{1.0f, 1.0f, 1.0f, 0.35f};
    Engine::Color _iconColorUnlocked{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<Engine::Sprite> _hiddenIcon;
    Engine::Color _mainTitleColorDefault{1.0f, 1.0f, 1.0f, 0.5f};
    Engine::Color _mainTitleColorActive{1.0f, 1.0f, 1.0f, 1.0f};
    float _mainTitleSizeDefault = 12.0f;
    float _mainTitleSizeActive = 16.0f;
    glm::vec2 _sideTitleActiveOffset{0.0f, -20.0f};
    const Core::SkillTreeNodeData* _nodeData = nullptr;  // owned by the resource cache
    NodeState _previewState = NodeState::Inactive;       // shown while the scene is edited
    // Stored with the scene, not edited by hand.
    glm::vec2 _sideTitleDefaultPos{0.0f, 0.0f};
    bool _sideTitleDefaultPosCaptured = false;
    NodeState _lastPreviewState = NodeState::Inactive;

    // Raised by a tap while the state is not Inactive; the argument is this view.
    Engine::Event<SkillTreeNodeView*> OnTapped;

    SkillTreeNodeView() = default;
    // Copies the settings for Instantiate; the copy starts Inactive and without subscribers.
    SkillTreeNodeView(const SkillTreeNodeView& other);

    NodeState CurrentState() const { return _currentState; }
    const Core::SkillTreeNodeData* NodeData() const { return _nodeData; }
    NodeType Type() const { return _nodeType; }
    // The sprite the icon shows now; none without an icon image.
    std::shared_ptr<Engine::Sprite> IconSprite() const;

    // Takes `data` as the node asset unless it is none, then sets the state and redraws.
    void Bind(const Core::SkillTreeNodeData* data, NodeState state);
    void Bind(NodeState state);
    void SetState(NodeState state);

    // The scene editor's hook after a setting changed: keeps the side title's resting position
    // and redraws in the preview state.
    void OnValidate();

    void Awake() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

private:
    void Redraw(NodeState state);
    void ApplyLabels(NodeState state);
    void ApplyLook(NodeState state);
    bool IsShownHidden(NodeState state) const;

    NodeState _currentState = NodeState::Inactive;
    Engine::Ref<Engine::GameObject> _titleRect;  // the title's rectangle, taken at creation
};

const char* ToString(SkillTreeNodeView::NodeState state);

}  // namespace Orvanta::UI
