#include <precision>
// Craft meshes: animated strands, flaps and bells, far strands widened to a steady line,
// projected with the scene's off-centre frustum.
in vec3 aPos;
in vec3 aNrm;
in vec2 aUV;
in vec3 aCol;
in float aKind;
uniform mat3 uM;
uniform vec3 uT;
uniform mat3 uN;
uniform mat3 uView;
uniform vec2 uTan;
uniform float uShear;
uniform vec2 uNF;
uniform float uTime;
uniform float uPhase;
uniform float uJet;
uniform vec4 uChanA[8];
uniform vec4 uChanB[8];
uniform float uPix;
uniform vec2 uJit;
uniform float uScale;
out vec3 vNormal;
out float vCoverage;
out vec3 vRel;
out vec3 vColour;
out float vKind;
out float vDepth;

const float PI = 3.14159265;

float pulse (float phase)
{
    float f = fract (phase);
    return max (uJet, f < 0.35 ? sin (1.5707963 * f / 0.35) : 0.5 + 0.5 * cos (3.1415927 * (f - 0.35) / 0.65));
}

void main()
{
    vec3 p = aPos;
    float chf = floor (aUV.y + 1e-4);
    float ph = aUV.y - chf;
    float u = aUV.x;
    int ch = int (chf);
    if (ch >= 0 && ch < 8)
    {
        vec4 A = uChanA[ch];
        float ang = A.y != 0.0 ? 2.0 * PI * (uTime / A.y - A.z * u + ph + uPhase) : 0.0;
        if (ch == 1 || ch == 2 || ch == 5)
        {
            float w = pow (max (u, 0.0), 1.5);
            p.xy += A.x * w * (vec2 (cos (ang), sin (ang)) + 0.35 * vec2 (sin (0.37 * ang + 2.0), cos (0.29 * ang)));
            if (ch == 2 && uChanB[2].x != 0.0)
            {
                float g = fract (uTime / uChanB[2].x + ph);
                float b = (u - (1.0 - g)) / 0.035;
                p += aNrm * A.w * exp (-b * b);
            }
            if (ch == 5 && uChanA[4].y != 0.0)
                p.xy *= 1.0 - uChanA[4].x * pulse (uTime / uChanA[4].y + uPhase);
        }
        else if (ch == 3 || ch == 6)
        {
            p.x += A.x * u * sin (ang);
            p.z += A.x / 3.0 * u * sin (1.3 * ang + 1.0);
        }
        else if (ch == 4 && A.y != 0.0)
        {
            float c = pulse (uTime / A.y + uPhase);
            p.xy *= 1.0 - A.x * c * u;
            p.z -= A.w * c * u;
        }
    }
    vCoverage = 1.0;
    if ((ch == 1 || ch == 2 || ch == 5 || ch == 6 || ch == 7) && uChanB[ch].y > 0.0)
    {
        float r0 = uChanB[ch].y;
        float pixM = (uView * (uM * p + uT)).z * 1000.0 * uPix / uScale;
        float want = 0.75 * pixM;
        if (want > r0)
        {
            p += aNrm * (want - r0);
            vCoverage = r0 / want;
        }
    }
    vec3 rel = uM * p + uT;
    vec3 v = uView * rel;
    vRel = rel;
    vNormal = uN * aNrm;
    vColour = aCol;
    vKind = aKind;
    vDepth = v.z;
    float n = uNF.x, f = uNF.y;
    gl_Position = vec4 (v.x / uTan.x - uJit.x * v.z, (v.y - uShear * v.z) / uTan.y - uJit.y * v.z,
                        v.z * (f + n) / (f - n) - 2.0 * f * n / (f - n), v.z);
}
