// The page ground and its picture: a page keeps only the part of the ground picture that can
// show, so every pixel the ground leaves not fully covered must lie in that part.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/framework/CMainFrame.h"
#include "ui/framework/PageBackground.h"

namespace {

TEST(PageBackgroundTest, WhatTheGroundLeavesUncoveredLiesInTheKeptPartOfThePicture) {
    const QRect clients[] = {QRect(0, 0, CMainFrame::kClientWidth, CMainFrame::kClientHeight),
                             QRect(0, 0, 900, 620)};
    const PageGround grounds[] = {
        {.advancedMenu = true, .englishUi = true, .powerPanelsShown = true},
        {.advancedMenu = false, .englishUi = false, .basicOutletsRow = true},
    };
    for (const QRect& client : clients) {
        const QRect kept = GroundPictureArea(client);
        for (const PageGround& ground : grounds) {
            QImage painted(client.size(), QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            QPainter painter(&painted);
            DrawPageBackground(painter, client, ground);
            painter.end();
            int outside = 0;
            for (int y = 0; y < painted.height(); ++y) {
                for (int x = 0; x < painted.width(); ++x) {
                    if (qAlpha(painted.pixel(x, y)) < 255 && !kept.contains(x, y)) ++outside;
                }
            }
            EXPECT_EQ(outside, 0) << "client " << client.width() << " x " << client.height()
                                  << ", advanced menu " << ground.advancedMenu;
        }
    }
}

}  // namespace
