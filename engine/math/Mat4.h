#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

// A 4x4 matrix stored column by column (OpenGL order): m[12], m[13], m[14]
// hold the translation. Vectors are columns: transformed = M * v.
class Mat4 {
public:
    float m[16];

    Mat4(); // identity
    // Elements given row by row (m11 is row 1, column 1).
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
         float m33, float m34, float m41, float m42, float m43, float m44);
    // Sixteen floats in storage order.
    explicit Mat4(const float* mat);

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createPerspective(float fieldOfViewDegrees, float aspectRatio, float zNear, float zFar, Mat4* dst);
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                            Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst);
    static void createScale(float x, float y, float z, Mat4* dst);
    static void createRotation(const Quaternion& q, Mat4* dst);
    static void createRotation(const Vec3& axis, float angleRadians, Mat4* dst);
    static void createRotationX(float angleRadians, Mat4* dst);
    static void createRotationY(float angleRadians, Mat4* dst);
    static void createRotationZ(float angleRadians, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);

    // dst = a * b (b is applied first).
    static void multiply(const Mat4& a, const Mat4& b, Mat4* dst);
    void multiply(const Mat4& b) { multiply(*this, b, this); }

    void set(const float* mat);
    void setIdentity();
    void setZero();
    bool isIdentity() const;
    float determinant() const;
    // False (and the matrix left unchanged) when it has no inverse.
    bool inverse();
    Mat4 getInversed() const {
        Mat4 r(*this);
        r.inverse();
        return r;
    }
    void transpose();
    Mat4 getTransposed() const {
        Mat4 r(*this);
        r.transpose();
        return r;
    }

    // Splits into scale, rotation and translation; any output may be null.
    // False when the scale is zero on some axis (no rotation can be read).
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    void getScale(Vec3* scale) const { decompose(scale, nullptr, nullptr); }
    bool getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }
    void getTranslation(Vec3* translation) const { decompose(nullptr, nullptr, translation); }

    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
    void rotate(const Quaternion& q);
    void rotate(const Vec3& axis, float angleRadians);
    void rotateX(float angleRadians);
    void rotateY(float angleRadians);
    void rotateZ(float angleRadians);
    void scale(float value) { scale(value, value, value); }
    void scale(float x, float y, float z);

    // Point: w = 1, so translation applies.
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const { transformVector(point.x, point.y, point.z, 1.0f, dst); }
    // Direction: w = 0, so translation does not apply.
    void transformVector(Vec3* vector) const { transformVector(vector->x, vector->y, vector->z, 0.0f, vector); }
    void transformVector(const Vec3& vector, Vec3* dst) const {
        transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
    }
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& vector, Vec4* dst) const;

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        multiply(*this, b, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& b) {
        multiply(b);
        return *this;
    }
    Vec3 operator*(const Vec3& v) const {
        Vec3 r;
        transformVector(v, &r);
        return r;
    }
    Vec4 operator*(const Vec4& v) const {
        Vec4 r;
        transformVector(v, &r);
        return r;
    }
    bool operator==(const Mat4& b) const;
    bool operator!=(const Mat4& b) const { return !(*this == b); }

    static const Mat4 ZERO;
    static const Mat4 IDENTITY;
};

} // namespace engine
