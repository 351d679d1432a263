/*
 * Shows the details of one skill node in a panel that slides up over a dimmed background, and lets
 * the player unlock it. Show stores the node, fills in the texts, measures the panel and starts
 * the slide; Hide reverses the slide or skips it, and both ways end in HideImmediately, which
 * forgets the node and deactivates the object. The layout components and the slide both affect the
 * panel's geometry, so layout is switched off while it moves and back on afterwards. A single
 * routine handle serves both directions, and it is stopped before a new slide starts.
 */
#include "Scripts/UI/SkillTreeBottomSheet.h"

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutRebuilder.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"
#include "Scripts/Core/SkillTreeNodeData.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Feedback/AudioService.h"
#include "Scripts/UI/SkillTreeView.h"

namespace Orvanta::UI {

void SkillTreeBottomSheet::Awake() {
    if (!_skillTreeView) _skillTreeView = gameObject().GetComponentInParent<SkillTreeView>(true);
    if (!_sheetPanel) {
        if (Engine::Transform* found = transform().Find("SheetPanel")) _sheetPanel = &found->gameObject();
    }
    if (_sheetPanel) {
        _layoutGroup = _sheetPanel->GetComponent<Engine::VerticalLayoutGroup>();
        _sizeFitter = _sheetPanel->GetComponent<Engine::ContentSizeFitter>();
    }
    if (_dimBackground) {
        _dimCanvasGroup = _dimBackground->GetComponent<Engine::CanvasGroup>();
        _dimImage = _dimBackground->GetComponent<Engine::Image>();
        // A dim image without a group says by its own alpha how dark the sheet's background gets.
        if (_dimImage && !_dimCanvasGroup) _dimAlpha = _dimImage->color().a;
    }
    ResolveButton(_unlockButton, "SheetPanel/UnlockableGroup/UnlockBtn");
    ResolveButton(_closeButton, "SheetPanel/CloseBtn");
    // The resting height must be taken before the Hide at the end of Awake moves the panel down,
    // and only once, since later the panel may be anywhere along its slide.
    if (_sheetPanel && _sheetPanel->rectTransform() && !_sheetRestYCaptured) {
        _sheetRestY = _sheetPanel->rectTransform()->anchoredPosition().y;
        _sheetRestYCaptured = true;
    }

    // NOTE: remove before add: the scene may have wired the same action already, and a button
    // must never call it twice.
    if (_dimBackground) {
        Engine::Button* dim = _dimBackground->GetComponent<Engine::Button>();
        if (!dim) {
            // A dim background without a button gets one, so that pressing outside the sheet
            // closes it.
            dim = &_dimBackground->AddComponent<Engine::Button>();
            dim->targetGraphic = _dimBackground->GetComponent<Engine::Graphic>();
            dim->transition = Engine::Selectable::Transition::ColorTint;
        }
        dim->onClick.Remove(this, &SkillTreeBottomSheet::Close);
        dim->onClick.Add(this, &SkillTreeBottomSheet::Close);
    }
    if (_closeButton) {
        _closeButton->onClick.Remove(this, &SkillTreeBottomSheet::Close);
        _closeButton->onClick.Add(this, &SkillTreeBottomSheet::Close);
    }
    if (_unlockButton) {
        _unlockButton->onClick.Remove(this, &SkillTreeBottomSheet::OnUnlockPressed);
        _unlockButton->onClick.Add(this, &SkillTreeBottomSheet::OnUnlockPressed);
    }
    Hide(false);
}

// A button set in advance wins. Otherwise the child at the path is used, gaining a button
// component if it has none, and is stored in the field. Returns null, leaving the field empty,
// when there is no such child.
Engine::Button* SkillTreeBottomSheet::ResolveButton(Engine::Ref<Engine::Button>& field, const char* childPath) {
    if (field) return field.Get();
    Engine::Transform* found = transform().Find(childPath);
    if (!found) return nullptr;
    Engine::GameObject& object = found->gameObject();
    Engine::Button* button = object.GetComponent<Engine::Button>();
    if (!button) {
        button = &object.AddComponent<Engine::Button>();
        button->targetGraphic = object.GetComponent<Engine::Graphic>();
        button->transition = Engine::Selectable::Transition::ColorTint;
    }
    field = button;
    return button;
}

// A slide cut short would leave the layout components switched off, as MeasureSheet left them, so
// they are restored here.
void SkillTreeBottomSheet::OnDisable() {
    StopSlide();
    SetLayoutComponentsEnabled(true);
}

void SkillTreeBottomSheet::Show(const Core::SkillTreeNodeData* node, Core::SkillTreeService* service,
                                std::shared_ptr<Engine::Sprite> iconSprite) {
    _node = node;
    _service = service;
    _iconSprite = std::move(iconSprite);
    StopSlide();
    SetLayoutComponentsEnabled(true);
    gameObject().SetActive(true);

    // The texts go in before measuring because they determine how tall the panel is, and so how
    // far down it has to start.
    Refresh();
    Engine::Canvas::ForceUpdateCanvases();
    MeasureSheet();
    // Panel and dim take their starting values here, before the slide's first step, so the sheet
    // does not appear at rest first.
    SetPanelY(_sheetHiddenY);
    SetDimOpacity(0.0f);
    _animRoutine = StartRoutine(SlideIn());
}

void SkillTreeBottomSheet::Hide(bool animated) {
    // An object that is inactive in the hierarchy has nothing to animate, so only the stored node,
    // service and icon are dropped.
    if (!gameObject().activeInHierarchy()) {
        Forget();
        return;
    }
    if (!animated) {
        HideImmediately();
        return;
    }
    StopSlide();
    _animRoutine = StartRoutine(SlideOut());
}

void SkillTreeBottomSheet::HideImmediately() {
    StopSlide();
    if (_sheetPanel) {
        MeasureSheet();
        SetPanelY(_sheetHiddenY);
    }
    SetLayoutComponentsEnabled(true);
    SetDimOpacity(0.0f);
    Forget();
    gameObject().SetActive(false);
}

void SkillTreeBottomSheet::Forget() {
    _node = nullptr;
    _service = nullptr;
    _iconSprite.reset();
}

void SkillTreeBottomSheet::StopSlide() {
    if (_animRoutine.IsRunning()) StopRoutine(_animRoutine);
    _animRoutine = {};
}

void SkillTreeBottomSheet::RefreshIfShowing() {
    // The node is set by Show and cleared by Forget, so it tells whether the sheet has anything to
    // redraw.
    if (_node && gameObject().activeInHierarchy()) Refresh();
}

void SkillTreeBottomSheet::Close() {
    // With a view, the dismissal goes through it; a sheet without one slides out by itself.
    if (_skillTreeView)
        _skillTreeView->DismissBottomSheet(true);
    else
        Hide(true);
}

void SkillTreeBottomSheet::OnUnlockPressed() {
    Core::SkillTreeService* service = _service.Get();
    if (!_node || !service) return;
    Feedback::AudioService::Play(Feedback::SfxId::ButtonPress);
    // NOTE: the unlock event redraws the screen and this sheet before the close below runs.
    if (service->TryUnlock(_node)) Close();
}

void SkillTreeBottomSheet::Refresh() {
    const Core::SkillTreeNodeData* node = _node;
    if (!node) return;
    if (_titleLabel) _titleLabel->SetText(node->DisplayName);
    if (_descriptionLabel) _descriptionLabel->SetText(node->Description);
    if (_flavorLabel) {
        const bool hasFlavor = !node->FlavorText.empty();
        _flavorLabel->SetText(hasFlavor ? "\"" + node->FlavorText + "\"" : std::string());
        _flavorLabel->gameObject().SetActive(hasFlavor);
    }
    if (_icon) {
        std::shared_ptr<Engine::Sprite> sprite =
            _iconSprite ? _iconSprite : (node->Icon.empty() ? nullptr : Engine::Sprite::Load(node->Icon));
        _icon->SetSprite(sprite);
        _icon->gameObject().SetActive(sprite != nullptr);
    }
    Core::SkillTreeService* service = _service.Get();
    const bool unlocked = service && service->IsUnlocked(node);
    if (_unlockableGroup) _unlockableGroup->SetActive(!unlocked);
    // The price and the button matter only while the node can still be bought, and both need the
    // service to decide.
    if (unlocked || !service) return;
    // A deferred node shows the coming-soon text in place of its price and cannot be pressed,
    // whatever CanUnlock says.
    const bool deferred = service->IsDeferred(node);
    if (_goldLabel)
        _goldLabel->SetText(deferred ? std::string(ComingSoonText) : Engine::Format("{0:N0}", node->GoldCost));
    if (_unlockButton) _unlockButton->SetInteractable(!deferred && service->CanUnlock(node));
}

void SkillTreeBottomSheet::SetLayoutComponentsEnabled(bool enabled) {
    if (_layoutGroup) _layoutGroup->SetEnabled(enabled);
    if (_sizeFitter) _sizeFitter->SetEnabled(enabled);
}

// Finds the panel's height with layout on, fixes that height, then turns layout off so that it
// cannot interfere with the slide. The hidden position lies one full height below rest: a rest of
// 0 and a height of 600 give -600. On return the layout components are off, and the caller or its
// slide has to turn them on again.
void SkillTreeBottomSheet::MeasureSheet() {
    Engine::RectTransform* panel = _sheetPanel ? _sheetPanel->rectTransform() : nullptr;
    if (!panel) return;
    if (!_sheetRestYCaptured) {
        _sheetRestY = panel->anchoredPosition().y;
        _sheetRestYCaptured = true;
    }
    // An earlier measurement may have left them off, and the height would then not follow the
    // current content.
    SetLayoutComponentsEnabled(true);
    Engine::Canvas::ForceUpdateCanvases();
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    float height = panel->rect().height;
    // A panel not laid out yet has no height: its content says how tall it will be.
    if (height < 1.0f) height = Engine::LayoutUtility::GetPreferredHeight(*panel);
    panel->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
    SetLayoutComponentsEnabled(false);
    _sheetHiddenY = _sheetRestY - height;
}

void SkillTreeBottomSheet::SetPanelY(float y) {
    Engine::RectTransform* panel = _sheetPanel ? _sheetPanel->rectTransform() : nullptr;
    if (panel) panel->SetAnchoredPosition({panel->anchoredPosition().x, y});
}

float SkillTreeBottomSheet::PanelY() const {
    Engine::RectTransform* panel = _sheetPanel ? _sheetPanel->rectTransform() : nullptr;
    // Without a panel the rest position is reported, which gives SlideOut a defined start.
    return panel ? panel->anchoredPosition().y : _sheetRestY;
}

float SkillTreeBottomSheet::DimOpacity() const {
    if (_dimCanvasGroup) return _dimCanvasGroup->alpha();
    if (_dimImage) return _dimImage->color().a;
    return 0.0f;
}

// Uses the same precedence as DimOpacity, group before image, so a value written here is the one
// read back.
void SkillTreeBottomSheet::SetDimOpacity(float opacity) {
    if (_dimCanvasGroup) {
        _dimCanvasGroup->SetAlpha(opacity);
    } else if (_dimImage) {
        Engine::Color color = _dimImage->color();
        color.a = opacity;
        _dimImage->SetColor(color);
    }
}

Engine::Routine SkillTreeBottomSheet::SlideIn() {
    float elapsed = 0.0f;
    while (elapsed < _duration) {
        elapsed += Engine::Time::unscaledDeltaTime();
        const float p = CurveProgress(_curve, elapsed, _duration);
        // With rest at 0, hidden at -600 and a progress of 0.25, the panel stands at -450.
        SetPanelY(_sheetHiddenY + (_sheetRestY - _sheetHiddenY) * p);
        SetDimOpacity(p * _dimAlpha);
        co_await Engine::NextFrame();
    }
    // Layout is on again before the rebuild, and the rest position is written after it, so the
    // rebuild cannot have the last word. The closing writes also settle panel and dim exactly when
    // the curve does not end at 1 or the duration is zero.
    SetLayoutComponentsEnabled(true);
    if (_sheetPanel && _sheetPanel->rectTransform())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*_sheetPanel->rectTransform());
    SetPanelY(_sheetRestY);
    SetDimOpacity(_dimAlpha);
}

Engine::Routine SkillTreeBottomSheet::SlideOut() {
    // Measured again because the content may have changed since the sheet opened: unlocking the
    // node hides the unlockable group and can shorten the panel.
    MeasureSheet();
    // Starts from where the panel and the dim are now, so closing during the opening slide does
    // not jump. From -200 to a hidden -600, half progress gives -400, and a dim of 0.6 is then at
    // 0.3.
    const float startY = PanelY();
    const float startDim = DimOpacity();
    float elapsed = 0.0f;
    while (elapsed < _duration) {
        elapsed += Engine::Time::unscaledDeltaTime();
        const float p = CurveProgress(_curve, elapsed, _duration);
        SetPanelY(startY + (_sheetHiddenY - startY) * p);
        SetDimOpacity(startDim + (0.0f - startDim) * p);
        co_await Engine::NextFrame();
    }
    HideImmediately();
}

}  // namespace Orvanta::UI
