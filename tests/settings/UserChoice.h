#pragma once

class ChoiceBox;

// What a user does: opens the box's list and takes `row` with the keyboard.
void chooseFromList(ChoiceBox* box, int row);
