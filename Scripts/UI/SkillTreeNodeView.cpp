/*
 * Draws one node in two passes, labels from the node asset and look from the state, and passes
 * taps on. Bind and SetState store the state before redrawing, so OnPointerClick judges a tap by
 * the state last bound. OnValidate redraws in the preview state without touching the stored one.
 * The two passes share the side title's resting position, which OnValidate captures and ApplyLook
 * only reads.
 */
#include "Scripts/UI/SkillTreeNodeView.h"

#include <algorithm>

#include "Engine/Core/RectTransform.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/SkillTreeNodeData.h"

namespace Orvanta::UI {

namespace {

using NodeState = SkillTreeNodeView::NodeState;

constexpr const char* HiddenTitle = "Hidden";

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// The switch has no default, so a compiler can warn when a new state is left out; a number cast
// from outside the enum falls through to "Unknown".
const char* ToString(NodeState state) {
    switch (state) {
        case NodeState::Inactive:
            return "Inactive";
        case NodeState::ComingSoon:
            return "ComingSoon";
        case NodeState::Available:
            return "Available";
        case NodeState::Selected:
            return "Selected";
        case NodeState::Active:
            return "Active";
    }
    return "Unknown";
}

// A field added to the class must be added to this list too, or copies silently get its default.
// The title rectangle is left out on purpose: it belongs to the source view, and the copy takes
// its own in Awake or at its first side-title redraw.
SkillTreeNodeView::SkillTreeNodeView(const SkillTreeNodeView& other)
    : Component(other),
      _nodeType(other._nodeType),
      _stateBackground(other._stateBackground),
      _icon(other._icon),
      _lockPatch(other._lockPatch),
      _titleLabel(other._titleLabel),
      _goldGroup(other._goldGroup),
      _goldLabel(other._goldLabel),
      _spriteAvailable(other._spriteAvailable),
      _spriteSelected(other._spriteSelected),
      _spriteActive(other._spriteActive),
      _iconColorLocked(other._iconColorLocked),
      _iconColorUnlocked(other._iconColorUnlocked),
      _hiddenIcon(other._hiddenIcon),
      _mainTitleColorDefault(other._mainTitleColorDefault),
      _mainTitleColorActive(other._mainTitleColorActive),
      _mainTitleSizeDefault(other._mainTitleSizeDefault),
      _mainTitleSizeActive(other._mainTitleSizeActive),
      _sideTitleActiveOffset(other._sideTitleActiveOffset),
      _nodeData(other._nodeData),
      _previewState(other._previewState),
      _sideTitleDefaultPos(other._sideTitleDefaultPos),
      _sideTitleDefaultPosCaptured(other._sideTitleDefaultPosCaptured),
      _lastPreviewState(other._lastPreviewState) {}

std::shared_ptr<Engine::Sprite> SkillTreeNodeView::IconSprite() const { return _icon ? _icon->sprite() : nullptr; }

void SkillTreeNodeView::Awake() { _titleRect = _titleLabel ? &_titleLabel->gameObject() : nullptr; }

void SkillTreeNodeView::Bind(const Core::SkillTreeNodeData* data, NodeState state) {
    // With no asset given, the one already held stays, so the call becomes a plain state change.
    if (data) _nodeData = data;
    SetState(state);
}

void SkillTreeNodeView::Bind(NodeState state) { SetState(state); }

void SkillTreeNodeView::SetState(NodeState state) {
    _currentState = state;
    Redraw(state);
}

void SkillTreeNodeView::OnPointerClick(Engine::PointerEventData&) {
    // A ComingSoon or Active node still reacts to taps; only Inactive swallows them.
    if (_currentState == NodeState::Inactive || OnTapped.Count() == 0) return;
    OnTapped.Invoke(this);
}

// The order of steps keeps the offset out of the resting position. Say the title rests at (0, -40)
// with an offset of (0, -20): the Active preview draws it at (0, -60). On leaving Active it first
// goes back to (0, -40) and is then measured. Measured without that step, -60 would become the
// resting position and the next Active preview would draw it at -80.
void SkillTreeNodeView::OnValidate() {
    if (_nodeType == NodeType::Side && _titleLabel) {
        Engine::RectTransform* title = _titleLabel->gameObject().rectTransform();
        if (title) {
            // Leaving the Active preview puts the title back where it rests before it is measured.
            if (_lastPreviewState == NodeState::Active && _previewState != NodeState::Active &&
                _sideTitleDefaultPosCaptured)
                title->SetAnchoredPosition(_sideTitleDefaultPos);
            // While Active is previewed the title may carry the offset, so its position is not
            // captured; in any other preview a title moved by hand becomes the new resting
            // position.
            if (_previewState != NodeState::Active) {
                _sideTitleDefaultPos = title->anchoredPosition();
                _sideTitleDefaultPosCaptured = true;
            }
        }
    }
    // Updated only after the comparison above, which needs the preview state of the previous call.
    _lastPreviewState = _previewState;
    Redraw(_previewState);
}

void SkillTreeNodeView::Redraw(NodeState state) {
    ApplyLabels(state);
    ApplyLook(state);
}

// A secret node keeps its secret only while Inactive; as soon as it becomes ComingSoon or
// Available its real name and icon appear.
bool SkillTreeNodeView::IsShownHidden(NodeState state) const {
    return state == NodeState::Inactive && _nodeData && _nodeData->IsHiddenUntilUnlocked;
}

void SkillTreeNodeView::ApplyLabels(NodeState state) {
    if (!_nodeData) return;
    const bool hidden = IsShownHidden(state);
    if (_titleLabel) {
        if (hidden) {
            _titleLabel->SetText(HiddenTitle);
        } else if (_nodeType == NodeType::Main) {
            // Works on a copy, so the shared asset keeps its spaces. "Quick Hands" becomes two
            // lines; a double space would leave an empty line between the words.
            std::string oneWordALine = _nodeData->DisplayName;
            std::ranges::replace(oneWordALine, ' ', '\n');
            _titleLabel->SetText(oneWordALine);
        } else {
            _titleLabel->SetText(_nodeData->DisplayName);
        }
    }
    // A cost of 0 or less gives an empty text instead of "0 G"; 1500 gives "1,500 G" where the
    // culture groups with commas.
    if (_goldLabel)
        _goldLabel->SetText(_nodeData->GoldCost <= 0 ? std::string() : Engine::Format("{0:N0} G", _nodeData->GoldCost));
    if (_icon) {
        // A hidden node without a hidden icon gets no sprite at all, and never falls back to its
        // real icon. Without a sprite the icon's object is switched off, so no blank image is
        // drawn.
        std::shared_ptr<Engine::Sprite> sprite =
            hidden ? _hiddenIcon : (_nodeData->Icon.empty() ? nullptr : Engine::Sprite::Load(_nodeData->Icon));
        _icon->SetSprite(sprite);
        _icon->gameObject().SetActive(sprite != nullptr);
    }
}

void SkillTreeNodeView::ApplyLook(NodeState state) {
    // Points at the sprite field, not the sprite, to keep two cases apart: a null pointer means
    // the state has no backdrop and hides it, while a field holding no sprite still shows the
    // backdrop.
    const std::shared_ptr<Engine::Sprite>* backdrop = nullptr;
    switch (state) {
        case NodeState::Available:
            backdrop = &_spriteAvailable;
            break;
        case NodeState::Selected:
            backdrop = &_spriteSelected;
            break;
        case NodeState::Active:
            backdrop = &_spriteActive;
            break;
        case NodeState::Inactive:
        case NodeState::ComingSoon:
            break;
    }
    if (_stateBackground) {
        _stateBackground->gameObject().SetActive(backdrop != nullptr);
        // A state without its sprite keeps the one shown before.
        if (backdrop && *backdrop) _stateBackground->SetSprite(*backdrop);
    }
    const bool active = state == NodeState::Active;
    SetActive(_lockPatch, !active);
    // The price shows for Inactive, Available and Selected; an owned node and one not on sale hide
    // it.
    SetActive(_goldGroup, state != NodeState::ComingSoon && !active);
    if (_icon) _icon->SetColor(active ? _iconColorUnlocked : _iconColorLocked);

    if (!_titleLabel) return;
    // A main title changes colour and size but stays in place; a side title only moves.
    if (_nodeType == NodeType::Main) {
        _titleLabel->SetColor(active ? _mainTitleColorActive : _mainTitleColorDefault);
        _titleLabel->SetFontSize(active ? _mainTitleSizeActive : _mainTitleSizeDefault);
    } else if (_sideTitleDefaultPosCaptured) {
        // NOTE: the screen may draw a view before the view's own Awake (a parent enabled first
        // binds its children), so the title's rectangle is taken here when not yet taken.
        if (!_titleRect) _titleRect = &_titleLabel->gameObject();
        // The position is computed from the resting one, not from the current one, so repeated
        // redraws in Active do not push the title further down.
        if (Engine::RectTransform* title = _titleRect->rectTransform())
            title->SetAnchoredPosition(active ? _sideTitleDefaultPos + _sideTitleActiveOffset : _sideTitleDefaultPos);
    }
}

}  // namespace Orvanta::UI
