#pragma once
// SkillTreeBottomSheet: the detail sheet of one skill node, sliding up from the bottom of the
// skill-tree screen over a dimmed background: icon, name, description, flavour text and, while
// the node is not owned, its price ("Coming soon" for a node never sold) and the unlock button.
//
// The screen opens it (Show) and closes it (Hide); the close button, a tap on the dim layer and
// a successful purchase go through the screen (Close), so that the screen can restore the
// node's look. Both slides run on real time with the same curve and duration; a new Show or
// Hide stops a running slide first, and Show always starts from the hidden position.
//
// While it slides the panel's layout group and size fitter are switched off, so that they do
// not fight the motion; they are on again whenever the sheet rests. At creation the sheet wires
// its buttons (each listener removed before it is added, never twice) and hides itself.

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/UI/AnimationCurve.h"
#include "Scripts/UI/CurveProgress.h"

namespace Engine {
class Button;
class CanvasGroup;
class ContentSizeFitter;
class Image;
class Sprite;
class Text;
class VerticalLayoutGroup;
}  // namespace Engine

namespace Orvanta::Core {
class SkillTreeService;
struct SkillTreeNodeData;
}  // namespace Orvanta::Core

namespace Orvanta::UI {

class SkillTreeView;

class SkillTreeBottomSheet : public Engine::Component {
public:
    static constexpr const char* ComingSoonText = "Coming soon";

    // Editor-set fields.
    Engine::Ref<SkillTreeView> _skillTreeView;    // unset: found among the parents at creation
    Engine::Ref<Engine::GameObject> _sheetPanel;  // unset: the child "SheetPanel"
    float _duration = 0.28f;
    Engine::AnimationCurve _curve = DefaultMenuCurve();
    float _dimAlpha = 0.2f;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _titleLabel;
    Engine::Ref<Engine::Text> _descriptionLabel;
    Engine::Ref<Engine::Text> _flavorLabel;
    Engine::Ref<Engine::GameObject> _unlockableGroup;
    Engine::Ref<Engine::Text> _goldLabel;
    Engine::Ref<Engine::Button> _unlockButton;  // unset: the child "SheetPanel/UnlockableGroup/UnlockBtn"
    Engine::Ref<Engine::GameObject> _dimBackground;
    Engine::Ref<Engine::Button> _closeButton;  // unset: the child "SheetPanel/CloseBtn"

    void Show(const Core::SkillTreeNodeData* node, Core::SkillTreeService* service,
              std::shared_ptr<Engine::Sprite> iconSprite);
    void Hide(bool animated);
    void RefreshIfShowing();
    void Close();            // the close and dim buttons' action
    void OnUnlockPressed();  // the unlock button's action

    const Core::SkillTreeNodeData* Node() const { return _node; }
    bool IsSliding() const { return _animRoutine.IsRunning(); }
    float SheetRestY() const { return _sheetRestY; }
    float SheetHiddenY() const { return _sheetHiddenY; }
    float DimAlpha() const { return _dimAlpha; }
    float DimOpacity() const;

    void Awake() override;
    void OnDisable() override;

private:
    void Refresh();
    void MeasureSheet();
    void SetLayoutComponentsEnabled(bool enabled);
    void SetPanelY(float y);
    float PanelY() const;
    void SetDimOpacity(float opacity);
    void HideImmediately();
    void Forget();
    void StopSlide();
    Engine::Routine SlideIn();
    Engine::Routine SlideOut();
    Engine::Button* ResolveButton(Engine::Ref<Engine::Button>& field, const char* childPath);

    const Core::SkillTreeNodeData* _node = nullptr;
    Engine::Ref<Core::SkillTreeService> _service;
    std::shared_ptr<Engine::Sprite> _iconSprite;
    Engine::Ref<Engine::CanvasGroup> _dimCanvasGroup;
    Engine::Ref<Engine::Image> _dimImage;
    Engine::Ref<Engine::VerticalLayoutGroup> _layoutGroup;
    Engine::Ref<Engine::ContentSizeFitter> _sizeFitter;
    float _sheetRestY = 0.0f;
    float _sheetHiddenY = 0.0f;
    bool _sheetRestYCaptured = false;
    Engine::RoutineHandle _animRoutine;
};

}  // namespace Orvanta::UI
