#pragma once
// UIConnection: one connector line of the skill tree, a straight band from the pivot of a source
// node view to that of a target node view (or, with a lane, three bands around the nodes between
// them), with a colour gradient across its width and, while
// the target is not Inactive, a soft glow around it. Its colours follow the target's state, so
// the line lights up by itself when the target is bought.
//
// The mesh is rebuilt only when an endpoint moved or the target's state changed (checked each
// late step: two position conversions and no mesh work for a still tree) or when the canvas
// asks. Never a raycast target; maskable, so a scroll view's mask clips it.

#include <glm/vec2.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Graphic.h"

namespace Orvanta::UI {

class SkillTreeNodeView;

class UIConnection : public Engine::Graphic {
public:
    // Editor-set fields.
    Engine::Ref<SkillTreeNodeView> _from;        // only its position is used
    Engine::Ref<SkillTreeNodeView> _targetNode;  // its position and its state
    float _thickness = 3.0f;                     // canvas units
    float _glowWidth = 8.0f;                     // beyond each edge of the line
    Engine::Color _lineInner{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color _lineOuter{0.8f, 0.1f, 0.1f, 1.0f};
    Engine::Color _glowColor{0.8f, 0.1f, 0.1f, 0.3f};  // alpha: the glow's base opacity
    float _glowPower = 1.0f;                           // 0..4, multiplies the peak opacity (clamped to 1)
    Engine::Color _inactiveInner{0.3f, 0.3f, 0.3f, 1.0f};
    Engine::Color _inactiveOuter{0.2f, 0.2f, 0.2f, 1.0f};
    // 0: the straight band. Otherwise the line leaves the source straight up by this much (down
    // when negative), runs across in that lane and drops into the target, so that a link between
    // two nodes of one row never runs through the nodes standing between them.
    float _lane = 0.0f;
    // With a lane: how far towards the target, from the source's centre, the line rises, so that
    // it leaves the source's disc beside a line that enters the source from above or below.
    float _laneStart = 0.0f;

    UIConnection() { SetRaycastTarget(false); }

    void SetEndpoints(SkillTreeNodeView* from, SkillTreeNodeView* target);
    void ApplyBranchColors(const Engine::Color& outer, const Engine::Color& inner, const Engine::Color& glow);

    void OnEnable() override;
    void LateUpdate() override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    glm::vec2 LocalPosition(const SkillTreeNodeView& view) const;
    // One straight band from a to b (its glow first) in the state's colours.
    void AddBand(Engine::VertexHelper& vh, glm::vec2 a, glm::vec2 b, bool glow, const Engine::Color& inner,
                 const Engine::Color& outer) const;

    glm::vec2 _cachedFrom{0.0f};
    glm::vec2 _cachedTo{0.0f};
    int _cachedState = -1;  // -1: not yet known, forcing a rebuild
};

}  // namespace Orvanta::UI
